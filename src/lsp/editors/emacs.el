;;; emacs.el --- Emacs with eglot on the book  -*- lexical-binding: t -*-
;; Open the document and its chapter, wait for the diagnostics of both
;; through Flymake, run the quick fix at the chapter's \ref and wait for its
;; warning to go, silence the other from the start of its line and hover
;; over the directive, fix all of the document, ask for fix all straight
;; after an edit, then shut the server down.
;; Writes what it saw to $RESULT as JSON.
;; Debian installs eglot as a package of the system, which start-up finds
;; unless -Q is given, as it is here to keep the user's and the site's
;; settings (AUCTeX's modes) out.
(require 'package)
(add-to-list 'package-directory-list "/usr/share/emacs/site-lisp/elpa")
(package-activate-all)
(unless (require 'eglot nil t)
  (message "eglot is not installed (Debian: elpa-eglot)")
  (kill-emacs 77))
(require 'json)

(defvar book (file-name-as-directory (getenv "BOOK")))
(setq eglot-server-programs `((latex-mode ,(getenv "SCRUTEX_LSP")))
      eglot-sync-connect t
      flymake-no-changes-timeout 0.1)
;; The book is its own project, whatever folder holds it.
(add-hook 'project-find-functions (lambda (_directory) (cons 'transient book)))

(defun seen (buffer)
  "The Flymake diagnostics of BUFFER as [text line column end-column]."
  (with-current-buffer buffer
    (flymake-start)
    (vconcat
     (sort (mapcar (lambda (d)
                     (let ((begin (flymake-diagnostic-beg d)) (end (flymake-diagnostic-end d)))
                       (vector (flymake-diagnostic-text d)
                               (1- (line-number-at-pos begin))
                               (save-excursion (goto-char begin) (current-column))
                               (save-excursion (goto-char end) (current-column)))))
                   (flymake-diagnostics))
           (lambda (a b) (< (aref a 2) (aref b 2)))))))

(defun wait-for (condition)
  (let ((deadline (+ (float-time) 20)))
    (while (and (not (funcall condition)) (< (float-time) deadline))
      (accept-process-output nil 0.05))))

(defun visit (name)
  (let ((buffer (find-file-noselect (expand-file-name name book))))
    (with-current-buffer buffer (latex-mode))
    buffer))

(defun session ()
  (let* ((doc (visit "doc.tex")) intro)
    (with-current-buffer doc
      (eglot '(latex-mode) (project-current) 'eglot-lsp-server
             (list (getenv "SCRUTEX_LSP")) "latex"))
    ;; Eglot manages every buffer of the mode in the project from now on.
    (setq intro (visit "chapters/intro.tex"))
    (wait-for (lambda () (and (= (length (seen doc)) 2) (= (length (seen intro)) 2))))
    (let ((result (list :doc (seen doc) :intro (seen intro))))
      (with-current-buffer intro
        (goto-char (point-min))
        (search-forward "\\ref")
        (goto-char (match-beginning 0))
        (let ((action (car (eglot-code-actions (point) (point) "quickfix"))))
          (setq result (append result (list :action (plist-get action :title))))
          (run-action action "quickfix")))
      (wait-for (lambda () (= (length (seen intro)) 1)))
      (setq result (append result (list :fixed (with-current-buffer intro (buffer-string))
                                        :after (seen intro))))
      ;; From the start of the line, silence the warning left on it.
      (with-current-buffer intro
        (goto-char (point-min))
        (let ((action (seq-find (lambda (action)
                                  (equal (plist-get action :title)
                                         "Silence missing-control-space on this line"))
                                (eglot-code-actions (point) (point) "quickfix"))))
          (setq result (append result (list :silence (plist-get action :title))))
          (run-action action "quickfix")))
      (wait-for (lambda () (= (length (seen intro)) 0)))
      (setq result (append result (list :silenced (with-current-buffer intro (buffer-string))
                                        :after_silencing (seen intro)
                                        :hover (with-current-buffer intro (hover-at 0 35)))))
      ;; Fix all, as on saving.
      (with-current-buffer doc
        (goto-char (point-min))
        (let ((action (car (eglot-code-actions (point) (point) "source.fixAll.scrutex"))))
          (setq result (append result (list :fix_all (plist-get action :title))))
          (run-action action "source.fixAll.scrutex")))
      (wait-for (lambda () (= (length (seen doc)) 1)))
      (append result
              (list :all_fixed (with-current-buffer doc (buffer-string))
                    :after_fix_all (seen doc)
                    :fix_on_save (with-current-buffer doc (fix-on-save))
                    :shutdown (with-current-buffer doc (shut-down (eglot-current-server))))))))

(defun run-action (action kind)
  "Runs ACTION as eglot runs the one action of KIND it offers, then saves:
eglot sends the edit when Emacs has been idle a moment, which a batch Emacs
never is, and saving sends it at once."
  (eglot--read-execute-code-action (list action) (eglot-current-server) kind)
  (save-buffer))

(defun fix-on-save ()
  "Adds a line with two warnings before the last, saves, and asks for fix
all at once, as a hook on saving does; the title of what comes back."
  (goto-char (point-max))
  (forward-line -1)
  (insert "See e.g. the list in \\ref{a}.\n")
  (save-buffer)
  (plist-get (car (eglot-code-actions (point-min) (point-min) "source.fixAll.scrutex")) :title))

(defun hover-at (line column)
  "The kind and the first line of what the server's hover says at LINE and
COLUMN. Without markdown-mode, as here, eglot asks for plain text."
  (save-excursion
    (goto-char (point-min))
    (forward-line line)
    (move-to-column column)
    (let* ((hover (jsonrpc-request (eglot-current-server) :textDocument/hover
                                   (eglot--TextDocumentPositionParams)))
           (contents (plist-get hover :contents)))
      (vector (plist-get contents :kind)
              (car (split-string (plist-get contents :value) "\n"))))))

(defun shut-down (server)
  "Ends SERVER as `M-x eglot-shutdown' does; the seconds it took. Eglot
waits 1.5 s for the answer to shutdown."
  (let ((start (float-time)))
    (eglot-shutdown server)
    (- (float-time) start)))

(let ((result (condition-case failure (session)
                (error (list :error (format "%S" failure))))))
  (with-temp-file (getenv "RESULT") (insert (json-encode result))))
(kill-emacs 0)
