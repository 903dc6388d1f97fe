#!/usr/bin/env python3
"""Random LaTeX documents made of the checker's vocabulary, for tests that
compare two builds of the checker byte for byte.

Usage: random_documents.py SEED DIRECTORY    writes the files of one document

A document is doc.tex and the files it may include (inc1.tex, inc2.tex, a
folder named sub); each file is a random string of pieces: words, blanks,
tabs and line ends (LF, CR LF, a lone CR; some documents have CR LF line
ends throughout), periods, commas and quotes, abbreviations, braces, math,
{$} and formula environments with marks after white space, environments,
verbatim text and code listings, \\verb and \\verb*, inline code
(\\lstinline and \\mintinline, between equal bytes and in braces) and the
brace arguments of commands that skip directives name, control words that
begin like \\left or \\bgroup, off and on directives, definitions (bare and
braced heads, control words that only begin like a head, bodies with
\\bgroup, \\egroup and \\\\), font switches and italic corrections, dots and
operators (with braces and dollar signs before the commas), \\ref and
\\footnote, forbidden and @ commands, comments (some before an indented line)
and escapes, \\input, \\include and \\subfile of files that exist, that do not,
of the document itself and of a style file, ISO 8859-1 letters and UTF-8,
control, NUL and high bytes; punctuation and cell boundaries (&, \\\\, \\&,
\\, and the like) before white space and ties or references; \\texttt, \\tt,
\\index, \\tikzset and \\foreach lists; \\frenchspacing and control words that
end in capitals before a mark; italic switches of the document's own,
defined and undefined again; braces that end their line (before blanks, a
comment or the end of the file), text commands and \\tikz with their braces
(in and out of formulas), picture environments (with short verbs in them),
\\makeatletter and \\makeatother, \\frenchspacing and \\nonfrenchspacing (also
as the last bytes of a file), @
after a whole name and xy-pic's @ options, TeX alignments (with their
dimensions) and their \\cr, \\IfFileExists and the names of files the document
does not promise, character codes after control words and
escaped characters after backquotes, backquotes after marks, after control
words and symbols and before font switches, dots after white space; and the
declarations that change how the
rest is read: verbatim environments of the document's own (with
\\VerbatimEnvironment in the begin code of a definition), short verbs made (\\MakeShortVerb * too) and
ended (also of a letter or a period) and made ordinary or active again by
\\catcode, class lines with and without ltxdoc,
\\begin{document} and \\end{document}, and included files that start with a
preamble. Pieces often stand right next to one another,
so that every kind of byte follows every other. The same seed always gives
the same files.
"""
import os
import random
import sys

LOWER = b"abcdefghijklmnopqrstuvwxyz\xe5\xe6\xf8"
UPPER = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ\xc5\xc6\xd8"
OTHER_HIGH = b"\xe4\xf6\xfc\xdf\xc4\xe9\xa0\x80\xff"

ENVIRONMENTS = [b"itemize", b"em", b"it", b"sl", b"normalshape", b"array",
                b"tabular", b"equation", b"align*", b"eqnarray", b"math",
                b"displaymath", b"equations", b"tikzpicture", b"pgfpicture", b"cases", b"verbatim", b"verbatim*", b"Verbatim",
                b"Verbatim*", b"BVerbatim", b"LVerbatim", b"lstlisting", b"minted",
                b"comment", b"my env", b"", b"VerbatimL", b"pycode", b"snip2", b"wrap",
                b"tcb", b"document", b"a\0b", b"x\ry", b"a{b"]
COMMANDS = [b"\\it", b"\\sl", b"\\em", b"\\bf", b"\\rm", b"\\tt", b"\\normalshape",
            b"\\mediumseries", b"\\/", b"\\bgroup", b"\\egroup", b"\\begingroup",
            b"\\endgroup", b"\\space", b"\\ref", b"\\cite", b"\\footnote",
            b"\\cdot", b"\\times", b"\\oplus", b"\\otimes", b"\\ldots", b"\\cdots",
            b"\\,", b"\\.", b"\\:", b"\\;", b"\\left", b"\\right", b"\\advance",
            b"\\catcode", b"\\count", b"\\countdef", b"\\cr", b"\\crcr", b"\\csname",
            b"\\expandafter", b"\\font", b"\\hskip", b"\\vskip", b"\\above",
            b"\\@", b"\\@@foo", b"\\make@title", b"\\foo@", b"\\section",
            b"\\textit", b"\\emph", b"\\item", b"\\label", b"\\italic",
            b"\\input", b"\\include", b"\\includegraphics", b"\\verb", b"\\def",
            b"\\gdef", b"\\newcommand", b"\\renewcommand", b"\\providecommand",
            b"\\definecolor", b"\\defeq", b"\\newenvironment", b"\\renewenvironment",
            b"\\begin", b"\\end", b"\\\\", b"\\%", b"\\{", b"\\}", b"\\$", b"\\(",
            b"\\)", b"\\[", b"\\]", b"\\ ", b"\\makeatletter", b"\\makeatother",
            b"\\makeatletterx", b"\\char", b"\\lccode", b"\\tikzset", b"\\textx@y",
            b"\\VerbatimEnvironment", b"\\Vert", b"\\halign", b"\\valign",
            b"\\halign to 30pc", b"\\valign spread.5\\hsize\n", b"\\halign to\\hsize",
            b"\\halignto", b"\\halign\n\n", b"\\IfFileExists{inc1}", b"\\IfFileExists {x.tex}\n",
            b"\\IfFileExists{missing}{}", b"\\xymatrix@C", b"\\ar@", b"\\ar@@", b"\\p@",
            b"\\xy@", b"\\tt", b"\\ttfamily", b"\\ttx",
            b"\\frenchspacing", b"\\nonfrenchspacing", b"\\frenchspacingx", b"\\natBC.",
            b"\\UU", b"\\NO!", b"\\aB.", b"\\,", b"\\&", b"\\;", b"\\:",
            b"\\leftarrow", b"\\rightarrowx", b"\\bgroupx",
            b"\\egroupx", b"\\lefta", b"\\cs", b"\\qco", b"\\csx", b"\\lstinline", b"\\mintinline",
            b"\\sc", b"\\sf", b"\\scshape", b"\\TeX", b"\\uccode", b"\\sfcode", b"\\mathcode",
            b"\\delcode", b"\\a", b"\\charx"]
SYMBOLS = [b".", b",", b"!", b"?", b":", b";", b"'", b"`", b"``", b"''", b"\"",
           b"...", b"..", b"....", b"(", b")", b"[", b"]", b"~", b"~~", b"+", b"-",
           b"=", b"*", b"/", b"&", b"#", b"^", b"_", b"|", b"<", b">", b"@",
           b"{", b"}", b"$", b"$$", b"%", b"0", b"1", b"42", b"3.14", b"{$}", b"{$$}",
           b">{$}c<{$}", b"{$ }", b"{$$$}", b"{ %", b"{\t\n", b"{ \r\n", b"{ \r", b"{ ",
           b"`A", b"`\\{", b"`\\}", b"`\\$", b"`\\%", b"`\\(", b"``\\(", b"`\\A", b"`\\\n",
           b"```", b"~~", b"-|", b"|-", b"\\makeatother@", b".`", b".``", b").``", b";`",
           b",`", b"!?`", b":``", b"\\,`", b"\\.`", b"\\;``", b"\\!`", b"\\)`", b"\\TeX``",
           b"\\bgroup`", b"\\egroup``", b"\\char`", b"\\a`o", b"``\\it{", b"```\\sc {",
           b"``\\bf\t{", b" ...", b"\n...", b" ....", b" ..", b"\r\n...", b"  ...,"]
ABBREVIATIONS = [b"e.g.", b"i.e.", b"etc.", b"cf.", b"vs.", b"Dr.", b"U.S.A.",
                 b"a.b.c.", b"NASA.", b"USA!", b"OK?", b"pp."]
DECLARATIONS = [b"\\DefineVerbatimEnvironment{VerbatimL}", b"\\lstnewenvironment {snip2}",
                b"\\newtcblisting[auto counter]{tcb}", b"\\DeclareTCBListing{tcb}",
                b"\\newminted{py}", b"\\newminted[snip2]{c}", b"\\newminted{py",
                b"\\MakeShortVerb{\\|}", b"\\MakeShortVerb*{\\\"}", b"\\DefineShortVerb{\\!}",
                b"\\DefineShortVerb[x=\\{]{\\+}", b"\\DeleteShortVerb{\\|}",
                b"\\UndefineShortVerb{\\\"}", b"\\MakeShortVerb{\\.}", b"\\MakeShortVerb{\\a}",
                b"\\MakeShortVerb{\\ }", b"\\MakeShortVerb{\\|", b"\\documentclass{ltxdoc}",
                b"\\documentclass[a,\nb]{ltxdoc}", b"\\documentclass[x]{article}",
                b"\\documentclass", b"\\begin{document}", b"\\end{document}", b"\\begin {document}",
                b"\\index{a|see{b}}", b"\\glossary {x|y", b"\\index{|}|",
                b"{\\catcode`\\|=12 ", b"\\MakeShortVerb{\\|}{\\catcode `|12 |", b"\\catcode `|12",
                b"\\catcode`\\| = 013", b"\\catcode`\\\"=0", b"\\catcode`\\|=\\active",
                b"\\catcode`%=12\n", b"\\MakeShortVerb *{\\|}", b"\\MakeShortVerb \t*{\\\"}",
                b"\\def\\italic{\\it}", b"\\gdef \\italic {\\slshape }",
                b"\\let\\italic=\\em", b"\\let \\italic\\itshape", b"\\let\\italic\\relax",
                b"\\newcommand{\\italic}{\\em}", b"\\renewcommand*\\italic{\\sl}",
                b"\\newcommand\\italic{\\itx}", b"\\def\\italic{\\it x}", b"\\letx\\italic\\it",
                b"% scrutex: skip \\cs \\qco -- code\n", b"% Scrutex: skip \\cs\r\n",
                b"% scrutex: off low-level-command\n", b"% scrutex: on\n", b"% scrutex: off\n"]
SPACES = [b" ", b" ", b" ", b"  ", b"\t", b"\n", b"\n", b"\n\n", b" \n ", b"\r\n", b"\r"]
NAMES = [b"inc1", b"inc2.tex", b"inc1.tex", b"missing", b"doc", b"sub", b"style.sty",
         b"", b" inc2", b"{inc1", b"inc1 ", b"a\\b", b"fig.pdf_tex", b"x.fcv", b"v1.2/x"]


def word(rng):
    letters = rng.choice([LOWER[:26], LOWER, UPPER, LOWER + UPPER, b"eE"])
    text = bytes(rng.choice(letters) for _ in range(rng.choice([1, 1, 2, 3, 5, 8, 13])))
    if rng.random() < 0.2:
        text = bytes([rng.choice(UPPER)]) + text
    return text


def environment(rng, depth):
    name = rng.choice(ENVIRONMENTS)
    gap = rng.choice([b"", b"", b" ", b"\t", b"\n", b"\r\n"])
    close_gap = rng.choice([b"", b"", b" "])
    inside = body(rng, rng.randrange(12), depth + 1) + \
        rng.choice([b"", b" .", b"\n?", b"{ x .}", b"\t{"])
    end = b"\\end" + close_gap + b"{" + rng.choice([name, name, rng.choice(ENVIRONMENTS)]) + b"}"
    return b"\\begin" + gap + b"{" + name + b"}" + inside + (end if rng.random() < 0.8 else b"")


def verb(rng):
    command = rng.choice([b"\\verb", b"\\verb", b"\\verb*", b"\\verbatim", b"\\verbx"])
    delimiter = bytes([rng.choice(b"|!+*\x00 {a\xe5\n")])
    text = bytes(rng.choice(b"abc \t{}$\\%|+!*\r\n") for _ in range(rng.randrange(8)))
    return command + delimiter + text + (delimiter if rng.random() < 0.9 else b"")


def inline_code(rng, depth):
    """\\lstinline or \\mintinline with its code, or a command whose argument a
    skip directive may make code, with options and blanks before it."""
    command = rng.choice([b"\\lstinline", b"\\lstinline", b"\\mintinline{c}", b"\\mintinline",
                          b"\\cs", b"\\qco", b"\\csx"])
    head = command + rng.choice([b"", b"", b" ", b"[x=1]", b" [a] ", b"[a\n]", b"\t"])
    if command.startswith(b"\\mintinline") and rng.random() < 0.5:
        head += b"{py}"
    code = bytes(rng.choice(b"ab {}$\\%|!.~\t\r\n") for _ in range(rng.randrange(10)))
    if rng.random() < 0.6:
        return head + b"{" + code + rng.choice([b"}", b"}", b"{}}", b""]) + \
            body(rng, rng.randrange(3), depth + 1)
    delimiter = bytes([rng.choice(b"|!+{a\n\x00`@")])
    return head + delimiter + code.replace(delimiter, b"") + (delimiter if rng.random() < 0.9 else b"")


def definition(rng, depth):
    head = rng.choice([b"\\def\\foo", b"\\gdef\\x#1", b"\\edef\\y", b"\\xdef\\z",
                       b"\\newcommand{\\cmd}[1]", b"\\newcommand\\cmd", b"\\newcommand*{\\x}",
                       b"\\renewcommand{\\x}[2][a]", b"\\providecommand*\\x",
                       b"\\renewcommand\\x", b"\\newcommand{x}", b"\\newcommandx",
                       b"\\newenvironment{thm}", b"\\newenvironment{thm} ",
                       b"\\renewenvironment{my@env2*}[1]", b"\\newenvironment{bad name}",
                       b"\\newenvironment{wrap}", b"\\renewenvironment{pycode}[1]",
                       b"\\definecolor", b"\\defeq", b"\\def"])
    inner = rng.choice([b"", b"", b"\\VerbatimEnvironment", b"{\\VerbatimEnvironment}"]) + \
        body(rng, rng.randrange(6), depth + 1)
    parts = [head, rng.choice([b"", b"", b"\n", b"\r\n", b"%\n  "]), b"{", inner,
             rng.choice([b"{", b"}", b"\\bgroup", b"\\egroup", b"\\{", b"\\}", b"\\\\",
                         b"\\\\}", b"\\\\%", b"\\%", b""]),
             b"}"]
    if head.startswith((b"\\newenvironment", b"\\renewenvironment")):
        parts += [b"{", body(rng, rng.randrange(4), depth + 1), b"}"]
    return b"".join(parts)


def include(rng):
    command = rng.choice([b"\\input", b"\\include", b"\\input", b"\\inputenc",
                          b"\\subfile", b"\\subfiles"])
    form = rng.random()
    name = rng.choice(NAMES)
    if form < 0.6:
        return command + b"{" + name + b"}"
    if form < 0.8:
        return command + rng.choice([b" ", b"\t"]) + name + \
            rng.choice([b"\n", b"\r\n", b"\r\r\n", b" ", b"}"])
    return command + rng.choice([b"\n", b"{\n", b"{\r\n", b"{}", b"{" + name])


def italic(rng, depth):
    switch = rng.choice([b"\\it", b"\\sl", b"\\em", b"\\normalshape", b"\\italic"])
    text = body(rng, rng.randrange(5), depth + 1)
    after = rng.choice([b"\\/", b"", b"\\/\\/", b" \\/", b""])
    return b"{" + switch + rng.choice([b" ", b"", b"{", b"\n"]) + text + after + b"}" + after


def brace_command(rng, depth):
    """A text command or \\tikz and the brace group after it."""
    command = rng.choice([b"\\text", b"\\textbf", b"\\textrm", b"\\emph", b"\\mbox",
                          b"\\hbox", b"\\fbox", b"\\intertext", b"\\shortintertext",
                          b"\\tikz", b"\\tikz", b"\\textit", b"\\texttt", b"\\tikzset",
                          b"\\pgfkeys", b"\\pgfset", b"\\foreach \\x in", b"\\foreach\\x/\\y  in",
                          b"\\foreach \\x", b"\\index", b"\\glossary", b"{\\tt", b"{\\ttfamily"])
    if command == b"\\tikz" and rng.random() < 0.6:
        command += rng.choice([b"", b" "]) + rng.choice(
            [b"[baseline]", b"[]", b"[x={(1,0)}]", b"[a=[b]]", b"[a={b}c={[d]}]", b"[a\n]",
             b"[{x}", b"[a]}"])
    inside = body(rng, rng.randrange(6), depth + 1)
    return command + rng.choice([b"", b"", b" ", b"\t", b"\n"]) + b"{" + \
        rng.choice([b"", b" ", b"\n", b" \n", b"  %"]) + inside + \
        rng.choice([b" .", b"1,...,5", b"a~~b", b" ~", b"", b"$ x .$"]) + b"}"


def math(rng, depth):
    opener, closer = rng.choice([(b"$", b"$"), (b"$$", b"$$"), (b"\\(", b"\\)"),
                                 (b"\\[", b"\\]"), (b"$", b"$$"), (b"\\[", b"$$")])
    inside = body(rng, rng.randrange(8), depth + 1) + \
        rng.choice([b"", b" .", b"\\text{ a .}", b"{ x .}", b"~~", b"\\begingroup x .\\endgroup"])
    return opener + inside + rng.choice([b"", b".", b"!", b"?", b","]) + closer + \
        rng.choice([b"", b".", b"!", b"?", b" .", b"\n.", b"\r\n."])


def dots(rng):
    """Dots or a \\ldots or \\cdots between two commas or two operators."""
    def gap():
        return rng.choice([b"", b"", b" ", b"\n", b"\t", b"\\,", b" \\, ", b"\\;\\:", b"\\."])

    def side():
        return rng.choice([word(rng), b"1", b")", b"\\", b" ", b"", b"}", b"{", b"$",
                           b"{\\small A}"]) + \
            rng.choice([b",", b",", b"+", b"-", b"\\cdot", b"\\times", b"\\oplus", b"\\otimes"])
    middle = rng.choice([b"...", b"..", b".", b"....", b"\\ldots", b"\\cdots", b"\\dots"])
    return side() + gap() + middle + gap() + side()


def sentence_end(rng):
    """A word, a mark or an abbreviation, white space and a next word."""
    capitals = bytes(rng.choice(UPPER) for _ in range(rng.choice([1, 2, 3])))
    end = rng.choice([word(rng), capitals, word(rng) + capitals, rng.choice(ABBREVIATIONS)])
    return end + rng.choice([b".", b"!", b"?", b"", b"`", b"\\/", b"\\@.", b".`", b");`",
                             b",``", b" ...", b"?)`"]) + \
        rng.choice([b" ", b"  ", b"\n", b"\r\n", b" \n\t", b"\t", b"~", b""]) + word(rng)


def font_argument(rng):
    return rng.choice([word(rng), b"{", b" ", b"\n", b"", b"}", b"$", b"{\\em x}"]) + \
        rng.choice([b"\\bf", b"\\em", b"\\rm", b"\\it", b"\\tt", b"\\sl", b"\\sc", b"\\sf",
                    b"\\normalshape", b"\\mediumseries", b"\\ref", b"\\footnote"]) + \
        rng.choice([b"{", b" {", b"\t{", b" ", b"x{"])


def cell_boundary(rng):
    """Punctuation (after italic text too) or a cell's start or end, white
    space, and a tie or a reference."""
    before = rng.choice([b",", b";", b":", b"&", b"\\&", b"\\\\", b"\\,", b"\\;", b"\\:", b"~",
                         b"\\space", b"x", b"\\\\\\", b"{\\it x};", b"{\\it x\\/}:"])
    after = rng.choice([b"~", b"~~", b"\\space", b"\\ref{a}", b"\\cite", b"&", b"\\\\", b"\\&",
                        b"x", b"\\footnote"])
    return before + rng.choice([b"", b" ", b"  ", b"\n", b"\r\n", b" \n\t", b"\t"]) + after


def piece(rng, depth):
    roll = rng.random()
    if roll < 0.06:
        return rng.choice([dots, sentence_end, font_argument, cell_boundary])(rng)
    if roll < 0.30:
        return word(rng)
    if roll < 0.45:
        return rng.choice(SPACES)
    if roll < 0.57:
        return rng.choice(SYMBOLS)
    if roll < 0.69:
        return rng.choice(COMMANDS) + rng.choice([b"", b"", b" ", b"{", b"}", b"x", b"\n"])
    if roll < 0.73:
        return rng.choice(ABBREVIATIONS)
    if roll < 0.75:
        return b"%" + body(rng, rng.randrange(4), depth + 1).replace(b"\n", b" ") + \
            rng.choice([b"\n", b"\r\n"]) + rng.choice([b"", b"", b" ", b"\t ", b"  "])
    if roll < 0.765:
        return rng.choice(DECLARATIONS)
    if roll < 0.77:
        return bytes([rng.choice(OTHER_HIGH + b"\x00\x01\x7f\x1b")])
    if roll < 0.78:
        return bytes([rng.randrange(256)])
    if roll < 0.79:
        return "äöü ß—é".encode()
    if depth > 3:
        return word(rng)
    if roll < 0.84:
        return environment(rng, depth)
    if roll < 0.86:
        return verb(rng)
    if roll < 0.87:
        return inline_code(rng, depth)
    if roll < 0.90:
        return definition(rng, depth)
    if roll < 0.93:
        return include(rng)
    if roll < 0.945:
        return italic(rng, depth)
    if roll < 0.965:
        return brace_command(rng, depth)
    return math(rng, depth)


def body(rng, pieces, depth=0):
    parts = []
    for _ in range(pieces):
        parts.append(piece(rng, depth))
        if rng.random() < 0.3:
            parts.append(rng.choice(SPACES))
    return b"".join(parts)


def document(seed):
    """The files of one document, name to bytes; doc.tex is the document."""
    rng = random.Random(seed)
    size = rng.choice([0, 1, 3, 10, 30, 100, 100, 300, 300, 1000])
    if rng.random() < 0.02:
        size = 8000  # more than a scanner buffer
    files = {"doc.tex": body(rng, size)}
    if rng.random() < 0.5:
        files["doc.tex"] = files["doc.tex"].rstrip(b"\n")
    for name in ("inc1.tex", "inc2.tex"):
        if rng.random() < 0.7:
            files[name] = body(rng, rng.choice([0, 5, 40]))
            if rng.random() < 0.2:
                files[name] = b"\\documentclass{article}" + body(rng, rng.choice([0, 5])) + \
                    rng.choice([b"\\begin{document}", b"%\\begin{document}\n", b""]) + files[name]
            if rng.random() < 0.2:
                files[name] += rng.choice([b"\\makeatletter", b"\\makeatother", b"\\makeatletterx",
                                           b"\\frenchspacing", b"\\nonfrenchspacing",
                                           b"\\frenchspacingx"])
    if rng.random() < 0.1:
        files = {name: text.replace(b"\n", b"\r\n") for name, text in files.items()}
    return files


def write(seed, directory):
    """Writes the files of one document into the directory (and the folder
    sub, so that a name of a folder is there to be refused); returns the
    name to check the document by."""
    os.makedirs(os.path.join(directory, "sub"), exist_ok=True)
    for name in ("doc.tex", "inc1.tex", "inc2.tex"):
        path = os.path.join(directory, name)
        if os.path.exists(path):
            os.unlink(path)
    for name, text in document(seed).items():
        with open(os.path.join(directory, name), "wb") as stream:
            stream.write(text)
    return "doc.tex" if seed % 3 else "doc"


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    write(int(sys.argv[1]), sys.argv[2])
