#!/usr/bin/python3
"""The web page in a real browser.

Headless Chromium, driven by Selenium, loads the built site from a server on
127.0.0.1 and is given projects as a user gives them: a zip, loose files, text
typed into the paste box by keyboard. The report the page shows (#report-text)
and the one it downloads must be the command line's, byte for byte: on small
fixtures whose whole report is written out by hand beside them, and, with
--suite corpus, on real projects of the corpus, where the pgf manual is also
timed against the command line. No request may leave the page's origin.

--screenshot PATH saves a picture of the page after the fixture zip's check
(docs/web-page.png is one). Exit status 77 (skipped) when Chromium, its
driver, Selenium, the built site or, for the corpus suite, the corpus is
missing.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from page_browser import CHROMEDRIVER, CHROMIUM, Browser, webdriver, zip_folder  # noqa: E402

if webdriver:
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys

SKIP = 77
args = None  # the command line, parsed in main()


def readable(report):
    """The report as the page shows it: each line UTF-8 where it is valid
    UTF-8, else ISO 8859-1, as the page decodes it."""
    def line(raw):
        try:
            return raw.decode('utf-8')
        except UnicodeDecodeError:
            return raw.decode('latin-1')
    return '\n'.join(line(raw) for raw in report.split(b'\n'))


def with_directive(document, where, directive):
    """The document with the directive put where the page says to put it."""
    lines = document.split('\n')
    line = int(where.rstrip(':').split()[-1]) - 1
    if 'above' in where:
        lines.insert(line, directive)
    else:
        lines[line] += directive
    return '\n'.join(lines)


def command_line_report(folder, main):
    run = subprocess.run([args.scrutex, main], cwd=folder, capture_output=True, check=True)
    return run.stdout


class Fixtures(unittest.TestCase):
    """Small projects whose whole report is written out beside them."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix='scrutex-web-'))
        cls.browser = Browser(cls.scratch, args.site)
        cls.fixtures = Path(args.fixtures).resolve()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def expected(self, name):
        return (self.fixtures / f'{name}.expected').read_bytes()

    def check_report(self, expected, folder, main):
        self.assertEqual(command_line_report(folder, main), expected)
        self.assertEqual(self.browser.report_text(), readable(expected))
        self.assertEqual(self.browser.downloaded_report(), expected)

    def test_a_broken_zip_is_reported_and_the_next_project_checked(self):
        broken = self.scratch / 'broken.zip'
        broken.write_bytes(b'PK\x03\x04 but no zip after all')
        self.browser.give_files(broken)
        self.assertTrue(self.browser.element('status').text.startswith('The check failed: '))
        self.browser.give_files(self.fixtures / 'loose' / 'letter.tex', self.fixtures / 'loose' / 'ps.tex')
        self.assertEqual(self.browser.report_text(), readable(self.expected('loose')))

    def test_zip_with_main_document_in_a_folder(self):
        # The chapter's "% !TEX root" names main.tex; figure.tex, which also
        # says \documentclass, is offered but not checked.
        browser = self.browser
        browser.give_files(zip_folder(self.fixtures / 'paper', self.scratch / 'paper.zip', 'paper'))
        self.check_report(self.expected('paper'), self.fixtures / 'paper', 'main.tex')
        options = browser.driver.execute_script(
            'return [...document.getElementById("main").options].map((o) => o.value)')
        self.assertEqual(options, ['paper/main.tex', 'paper/figure.tex'])
        self.assertEqual(browser.marks_by_file(), [
            ['main.tex', ['e.g.', 'IBM.']],
            # The brace and the space after it; a mark starts at the tie, not at
            # the blank before it, which its mend takes all the same.
            ['sections/intro.tex', ['{ ', '~']],
        ])
        self.assertEqual(browser.mends_by_file(4), [
            ['main.tex', [
                ['Quick fix: Insert `\\ ` after "e.g."',
                 [['SPAN', 'See e.g.'], ['INS', '\\'], ['SPAN', ' the list.']]],
                ['Quick fix: Insert `\\@` before "."',
                 [['SPAN', 'made by IBM'], ['INS', '\\@'], ['SPAN', '. The rest']]]]],
            ['sections/intro.tex', [
                ['Quick fix: Remove the space after the `{`',
                 [['SPAN', 'Some {'], ['DEL', ' '], ['SPAN', 'text} here.']]],
                ['Quick fix: Keep one `~`',
                 [['SPAN', 'Figure'], ['DEL', ' ~'], ['INS', '~'], ['SPAN', '1 shows it.']]]]],
        ])

        # The catalogue's section on the first warning's kind, opened by keyboard.
        explanation = browser.driver.find_element(By.CSS_SELECTOR, '.warning .explanation summary')
        explanation.send_keys(Keys.ENTER)
        heading = 'return document.querySelector(".warning .catalogue h3")?.textContent'
        browser.wait_for(lambda: browser.driver.execute_script(heading), 'the explanation')
        self.assertEqual(browser.driver.execute_script(heading), 'missing `\\ \' after "WORD."')
        if args.screenshot:
            browser.save_page_image(args.screenshot)

        # Hiding a kind hides its warnings and leaves the others counted.
        box = browser.driver.find_element(
            By.XPATH, '//*[@id="kind-list"]//label[contains(., "missing-control-space")]/input')
        box.send_keys(Keys.SPACE)
        shown = browser.driver.execute_script('''
            return [...document.querySelectorAll('.file-group')].map((group) => [
              group.querySelector('.count').textContent,
              [...group.querySelectorAll('.warning:not([hidden]) .kind')].map((k) => k.textContent)]);''')
        self.assertEqual(shown, [
            ['(1 warning)', ['missing-at-before-mark']],
            ['(2 warnings)', ['unwanted-space-after-brace', 'double-space']],
        ])
        box.send_keys(Keys.SPACE)

    def test_loose_files_in_latin_1_with_crlf_line_ends(self):
        folder = self.fixtures / 'loose'
        self.browser.give_files(folder / 'letter.tex', folder / 'ps.tex')
        self.check_report(self.expected('loose'), folder, 'letter.tex')
        self.assertEqual(self.browser.marks_by_file(), [
            ['letter.tex', ['\\ref', 'here', 'bl\xe5.']],
            ['ps.tex', ['.', '\\footnote']],
        ])
        line = 'Dear \xc5se, see Figure \\ref{fig} and the {\\it note'
        self.assertEqual(self.browser.mends_by_file(5), [
            ['letter.tex', [
                ['Quick fix: Replace the space before "\\ref" with `~`',
                 [['SPAN', 'Dear \xc5se, see Figure'], ['DEL', ' '], ['INS', '~'],
                  ['SPAN', '\\ref{fig} and the {\\it note} here.']]],
                ['Quick fix: Insert `\\/` before the `}`',
                 [['SPAN', line], ['INS', '\\/'], ['SPAN', '} here.']]],
                ['Quick fix: Insert `\\ ` after "bl\xe5."',
                 [['SPAN', 'Et hus er bl\xe5.'], ['INS', '\\'], ['SPAN', ' hvis det er malt.']]]]],
            ['ps.tex', [
                ['Quick fix: Remove the space before "."',
                 [['SPAN', 'This is the end'], ['DEL', ' '], ['SPAN', '.']]],
                ['Quick fix: Remove the space before \\footnote',
                 [['SPAN', 'See the note'], ['DEL', ' '], ['SPAN', '\\footnote{x}.']]]]],
        ])

    def test_loose_files_found_by_the_last_part_of_their_names(self):
        # A file picker gives main.tex and intro.tex without their folders;
        # \input{chapters/intro} still reads the intro.tex given.
        browser = self.browser
        folder = self.fixtures / 'thesis'
        browser.give_files(folder / 'main.tex', folder / 'chapters' / 'intro.tex')
        self.check_report(self.expected('thesis'), folder, 'main.tex')
        self.assertEqual(browser.element('notes').text,
                         'The files came without their folders: the page read '
                         'chapters/intro.tex as intro.tex.')
        self.assertEqual(browser.marks_by_file(), [
            ['chapters/intro.tex', ['~', '\\end{enumerate}', '\\begin{itemize}']],
            ['main.tex', ['e.g.']],
        ])
        # Alone, main.tex misses its chapter: the page says how to keep it.
        browser.give_files(folder / 'main.tex')
        self.assertIn('Could not open "chapters/intro"', browser.report_text())
        self.assertEqual(browser.element('notes').text,
                         'Some files are missing. The files came without their folders: '
                         'a folder or a .zip keeps the project\'s layout.')
        # A zip keeps the layout, and the page has nothing to say about it.
        browser.give_files(zip_folder(folder, self.scratch / 'thesis.zip', 'thesis'))
        self.assertFalse(browser.element('notes').is_displayed())

    def test_hidden_warnings_counted_apart(self):
        browser = self.browser
        browser.give_files(self.fixtures / 'thesis' / 'main.tex', self.fixtures / 'thesis' / 'chapters' / 'intro.tex')
        box = browser.driver.find_element(
            By.XPATH, '//*[@id="kind-list"]//label[contains(., "double-space")]/input')
        texts = lambda: (browser.element('summary').text, browser.element('status').text)
        box.send_keys(Keys.SPACE)
        self.assertEqual(texts(), ('3 warnings, 1 hidden in main.tex.', 'Checked main.tex: 3 warnings, 1 hidden.'))
        box.send_keys(Keys.SPACE)
        self.assertEqual(texts(), ('4 warnings in main.tex.', 'Checked main.tex: 4 warnings.'))

    def test_a_pair_links_to_its_other_line_even_in_a_closed_group(self):
        # body.tex closes what main.tex opened: the end of body.tex pairs
        # with main.tex's line 1, in a group that is closed and not yet built
        # among more than 300 warnings.
        project = self.scratch / 'pair'
        project.mkdir(exist_ok=True)
        (project / 'main.tex').write_text('\\begin{itemize}\n\\input{body}\n' + 'See e.g. this.\n' * 350)
        (project / 'body.tex').write_text('\\end{enumerate}\n')
        browser = self.browser
        browser.give_files(project / 'main.tex', project / 'body.tex')
        focused = 'return document.activeElement.querySelector(".message")?.textContent'
        for link, message in [('pairs with "main.tex", line 1', '-> unmatched "\\begin{itemize}"'),
                              ('pairs with "body.tex", line 2', '<- unmatched "end of file body.tex"')]:
            browser.driver.find_element(By.LINK_TEXT, link).send_keys(Keys.ENTER)
            browser.wait_for(lambda: browser.driver.execute_script(focused) == message, message)

    def paste(self, text):
        """Checks text given in the paste box, left as the other cases
        expect to find it."""
        browser = self.browser
        browser.driver.execute_script('document.getElementById("paste-box").open = true;'
                                      'document.getElementById("paste").value = arguments[0]', text)
        browser.element('paste-check').click()
        browser.wait_for(lambda: browser.state() == 'done', 'the check to end')
        browser.driver.execute_script('document.getElementById("paste-box").open = false;'
                                      'document.getElementById("paste").value = ""')

    def test_a_warning_silenced_with_the_directive_the_page_offers(self):
        browser = self.browser
        driver = browser.driver
        self.paste('See e.g. the list.\nSee e.g. this. % a note\n')
        offers = browser.silencing_offers(2)
        # A comment on the line would swallow the directive: it goes above.
        self.assertEqual(offers, [
            ['Put this at the end of line 1:', ' % scrutex: ignore missing-control-space'],
            ['Put this on a line of its own above line 2:', '% scrutex: ignore-next-line missing-control-space'],
        ])
        driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': browser.origin, 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        first = driver.find_element(By.CSS_SELECTOR, '.silence')
        first.find_element(By.TAG_NAME, 'summary').send_keys(Keys.ENTER)
        first.find_element(By.TAG_NAME, 'button').send_keys(Keys.ENTER)
        browser.wait_for(lambda: first.find_element(By.CLASS_NAME, 'copied').text == 'Copied.', 'the copy')
        copied = driver.execute_async_script('navigator.clipboard.readText().then(arguments[0])')
        self.assertEqual(copied, offers[0][1])
        # Put where the page says, the directives silence both warnings, and
        # the page counts them.
        self.paste('See e.g. the list.' + offers[0][1] + '\n' + offers[1][1] + '\nSee e.g. this. % a note\n')
        self.assertEqual(browser.report_text(), '')
        self.assertEqual((browser.element('summary').text, browser.element('status').text),
                         ('0 warnings, 2 silenced by directives in document.tex.',
                          'Checked document.tex: 0 warnings, 2 silenced by directives.'))

    def test_the_kind_silenced_in_its_file_or_the_whole_document(self):
        browser = self.browser
        driver = browser.driver
        self.paste('See e.g. the list.\n')
        browser.silencing_offers(1)
        offer = driver.find_element(By.CSS_SELECTOR, '.silence')
        places = [p.get_attribute('textContent') for p in offer.find_elements(By.TAG_NAME, 'p')]
        directives = [c.get_attribute('textContent') for c in offer.find_elements(By.TAG_NAME, 'code')]
        self.assertEqual(list(zip(places, directives)), [
            ('Put this at the end of line 1:', ' % scrutex: ignore missing-control-space'),
            ('For every warning of its kind in this file, put this on a line of its own above line 1:',
             '% scrutex: ignore-file missing-control-space'),
            ('For every warning of its kind in the whole document, put this on a line of its own '
             'above line 1 of document.tex:', '% scrutex: off missing-control-space'),
        ])
        driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': browser.origin, 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        offer.find_element(By.TAG_NAME, 'summary').send_keys(Keys.ENTER)
        offer.find_elements(By.TAG_NAME, 'button')[2].send_keys(Keys.ENTER)
        browser.wait_for(lambda: offer.find_elements(By.CLASS_NAME, 'copied')[2].text == 'Copied.', 'the copy')
        copied = driver.execute_async_script('navigator.clipboard.readText().then(arguments[0])')
        self.assertEqual(copied, directives[2])
        self.paste(copied + '\nSee e.g. the list.\nSee i.e. this.\n')
        self.assertEqual(browser.report_text(), '')
        self.assertEqual(browser.element('status').text,
                         'Checked document.tex: 0 warnings, 2 silenced by directives.')

    def test_the_directive_goes_where_it_changes_nothing_else(self):
        # Each document, the directives offered for its warnings, and the
        # report once the first is put where the page says.
        at_end = 'Put this at the end of line {}:'.format
        above = 'Put this on a line of its own above line {}:'.format
        ignore = ' % scrutex: ignore missing-control-space'
        ignore_above = '% scrutex: ignore-next-line missing-control-space'
        cases = [
            # A backslash at the end makes a control symbol of the line end,
            # which a blank would replace.
            ('See e.g. this\\\nand that.\n', [[above(1), ignore_above]], ''),
            # In a URL, a percent sign is a character.
            ('See e.g. the list \\url{http://a.b/c\n d}.\n', [[above(1), ignore_above]], ''),
            # A comment would hide the line end before \cite, and its warning.
            ('See e.g. the list\n\\cite{a}.\n',
             [[above(1), ignore_above], [at_end(2), ' % scrutex: ignore missing-tie']],
             '"document.tex", line 3: perhaps you should insert a `~\' before "\\cite"\n'),
            # A `%` that ends the line on purpose; the line's indentation is
            # left to the editor.
            ('  See e.g. the list.%\n', [[above(1), ignore_above]], ''),
            # The code joins the directive of the line, or the one above.
            ('See e.g. the list. % scrutex: ignore double-space\n', [[at_end(1), ', missing-control-space']], ''),
            ('% scrutex: ignore-next-line missing-tie\nSee e.g. the list.%\n',
             [[at_end(1), ', missing-control-space']], ''),
            # The end of the file, after its last line end, is a line of its own.
            ('{\n', [[at_end(2), '% scrutex: ignore unmatched-closer'],
                     [at_end(1), ' % scrutex: ignore unmatched-opener']], ''),
            # In verbatim text a comment is text.
            ('See e.g. this.\n\\begin{verbatim}\n\tx\n\\end{verbatim}\n', [[at_end(1), ignore], None],
             '"document.tex", line 3: TAB character in verbatim environment\n'),
        ]
        for document, offers, left in cases:
            with self.subTest(document=document):
                self.paste(document)
                self.assertEqual(self.browser.silencing_offers(sum(o is not None for o in offers)), offers)
                self.paste(with_directive(document, *offers[0]))
                self.assertEqual(self.browser.report_text(), left)

    def test_pasted_text_by_keyboard_alone(self):
        browser = self.browser
        actions = webdriver.ActionChains(browser.driver)
        browser.driver.execute_script('document.activeElement.blur()')
        for _ in range(20):
            actions.send_keys(Keys.TAB).perform()
            if browser.driver.execute_script(
                    'return document.activeElement.parentElement.id') == 'paste-box':
                break
        actions.send_keys(Keys.ENTER, Keys.TAB, Keys.TAB, 'see e.g. the list',
                          Keys.TAB, Keys.ENTER).perform()
        browser.wait_for(lambda: browser.state() == 'done', 'the check to end')
        self.assertEqual(browser.report_text(),
                         '"document.tex", line 1: missing `\\ \' after "e.g."\n')

    def test_every_control_labelled_and_page_fits_360_pixels(self):
        driver = self.browser.driver
        unlabelled = driver.execute_script('''
            return [...document.querySelectorAll('input, select, textarea, button, a[href]')]
              .filter((c) => !(c.labels?.length || c.getAttribute('aria-label') || c.textContent.trim()))
              .map((c) => c.outerHTML);''')
        self.assertEqual(unlabelled, [])
        narrow = Browser(self.scratch, args.site)
        try:
            # A window is never made that narrow; the viewport of a phone is.
            narrow.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': 360, 'height': 800, 'deviceScaleFactor': 1, 'mobile': True})
            narrow.give_files(self.fixtures / 'loose' / 'letter.tex', self.fixtures / 'loose' / 'ps.tex')
            width, scroll_width = narrow.driver.execute_script(
                'return [window.innerWidth, document.documentElement.scrollWidth]')
            self.assertEqual((width, scroll_width), (360, 360))
            # The tie fix's preview stays one line, and its removed blank is
            # at least as wide as the tie put in.
            narrow.mends_by_file(5)
            lines, blank, tie = narrow.driver.execute_script('''
                const fix = [...document.querySelectorAll('.fix')]
                  .find((f) => f.textContent.includes('before "\\\\ref"'));
                const width = (selector) => fix.querySelector(selector).getBoundingClientRect().width;
                const height = (selector) => fix.querySelector(selector).getBoundingClientRect().height;
                return [height('code') / height('ins'), width('del'), width('ins')];''')
            self.assertEqual(lines, 1)
            self.assertGreaterEqual(blank, tie)
        finally:
            narrow.close()

    def test_zz_no_request_leaves_the_origin(self):
        # Runs last, over everything the other cases made the page do.
        urls = self.browser.page_requests()
        origin = self.browser.origin
        self.assertIn(origin + '/scrutex.wasm', urls)  # the worker's requests are seen
        self.assertEqual([url for url in urls if not url.startswith(origin + '/')], [])


class Corpus(unittest.TestCase):
    """Real projects of the corpus, zipped as an online editor would."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix='scrutex-web-'))
        cls.browser = Browser(cls.scratch, args.site)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def check_project(self, name, main):
        folder = Path(args.corpus) / name
        zip_path = zip_folder(folder, self.scratch / f'{name}.zip', name)
        self.browser.give_files(zip_path)
        chosen = self.browser.driver.execute_script('return document.getElementById("main").value')
        self.assertEqual(chosen, f'{name}/{main}')
        expected = command_line_report(folder, main)
        self.assertEqual(self.browser.report_text(), readable(expected))
        return folder, zip_path

    def test_thesis_with_chapters_in_folders(self):
        self.check_project('kks32-phd-thesis-template', 'thesis.tex')

    # The edition that a chapter's "% !TeX root" names, which pulls in the
    # file with the class, over that file and the covers and errata, as the
    # language server picks it for every file of the book.
    def test_hott_book_edition_named_by_a_chapter(self):
        self.check_project('HoTT-book', 'hott-online.tex')
        # A kind switched off for the whole book goes at the top of that
        # edition, below its mode line, which Emacs reads only as the first.
        driver = self.browser.driver
        in_document = '''
            const macros = [...document.querySelectorAll('.file-group')]
              .find((group) => group.querySelector('.file').textContent === 'macros.tex');
            return [...macros.querySelectorAll('.silence')].map((offer) =>
              offer.querySelectorAll('p')[2].textContent + ' ' + offer.querySelectorAll('code')[2].textContent);'''
        self.browser.wait_for(lambda: len(driver.execute_script(in_document)) == 16, 'the directives')
        self.assertEqual(set(driver.execute_script(in_document)), {
            'For every warning of its kind in the whole document, put this on a line of its own above '
            'line 2 of HoTT-book/hott-online.tex: % scrutex: off unwanted-space-after-brace'})

    # The time is measured and printed beside the command line's, not judged:
    # on a loaded machine a bound on it would fail for reasons of its own.
    def test_pgf_manual_and_its_time_beside_the_command_line(self):
        folder, zip_path = self.check_project('pgf-tikz-pgf', 'pgfmanual.tex')
        first_ms = self.browser.check_time_ms()
        # Steady speeds are compared: the command line's runs after the
        # first, which fills the disk cache, and the page's after a few, in
        # which its JavaScript is compiled in each of its workers.
        warm_up, runs = 5, 9
        page_ms = []
        for _ in range(warm_up + runs):
            self.browser.give_files(zip_path)
            page_ms.append(self.browser.check_time_ms())
        command_ms = []
        for _ in range(1 + runs):
            start = time.perf_counter()
            command_line_report(folder, 'pgfmanual.tex')
            command_ms.append((time.perf_counter() - start) * 1000)
        page, command = statistics.median(page_ms[warm_up:]), statistics.median(command_ms[1:])
        print(f'\npgf manual, median of {runs}: command line {command:.1f} ms, page {page:.1f} ms '
              f'from the zip picked to the warnings shown ({page / command:.2f} times); '
              f'the page\'s first check {first_ms:.1f} ms', file=sys.stderr)


def skip(reason):
    print(f'skipped: {reason}')
    sys.exit(SKIP)


def main():
    global args
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--site', required=True)
    parser.add_argument('--scrutex', required=True)
    parser.add_argument('--fixtures', required=True)
    parser.add_argument('--corpus')
    parser.add_argument('--screenshot')
    parser.add_argument('--suite', choices=['fixtures', 'corpus'], default='fixtures')
    args = parser.parse_args()
    args.scrutex = os.path.abspath(args.scrutex)  # it runs in the projects' folders
    if webdriver is None:
        skip('Selenium is missing (Debian package python3-selenium)')
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            skip(f'{program} is missing (Debian packages chromium, chromium-driver)')
    if not (Path(args.site) / 'index.html').exists():
        skip(f'no built site in {args.site}: build it with web/build.sh')
    if args.suite == 'corpus' and not (args.corpus and Path(args.corpus).is_dir()):
        skip(f'no corpus at {args.corpus}; point the tests at one with -DSCRUTEX_CORPUS=DIR')
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(
        Fixtures if args.suite == 'fixtures' else Corpus)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
