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
import base64
import functools
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile
from pathlib import Path

SKIP = 77
CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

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


def zip_folder(folder, zip_path, prefix):
    """Zips the files under folder, under prefix/ inside the zip, as an
    online editor or a file manager packs a project."""
    with zipfile.ZipFile(zip_path, 'w', zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(folder.rglob('*')):
            if path.is_file():
                archive.write(path, f'{prefix}/{path.relative_to(folder).as_posix()}')
    return zip_path


def command_line_report(folder, main):
    run = subprocess.run([args.scrutex, main], cwd=folder, capture_output=True, check=True)
    return run.stdout


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


class Browser:
    """Chromium with a fresh profile in scratch, on the site served from
    127.0.0.1."""

    def __init__(self, scratch):
        handler = functools.partial(QuietHandler, directory=args.site)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f'http://127.0.0.1:{self.server.server_port}'
        self.profile = tempfile.mkdtemp(prefix='chromium-', dir=scratch)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', f'--user-data-dir={self.profile}',
                     '--window-size=900,900']:
            options.add_argument(flag)
        # Chromium's autofill asks Google about any page with a form, on the
        # page's behalf: that would be the browser's request, not the page's.
        options.add_argument('--disable-features=AutofillServerCommunication')
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        # The browser's own record of every request it makes, the worker's
        # included; written out when the browser ends.
        self.net_log = Path(self.profile + '.net-log.json')
        options.add_argument(f'--log-net-log={self.net_log}')
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.get(self.origin + '/index.html')
        self.wait_for(lambda: self.state() == 'idle', 'the checker to load')

    def close(self):
        if self.driver is None:
            return
        self.driver.quit()
        self.driver = None
        self.server.shutdown()

    def mends_by_file(self, count):
        """The quick fixes shown, once count of them are, for each file
        group: the fix's title and its preview as [kind, text] pieces."""
        script = """
            return [...document.querySelectorAll('.file-group')].map((group) => [
              group.querySelector('.file').textContent,
              [...group.querySelectorAll('.fix')].map((fix) => [
                fix.querySelector('.fix-title').textContent,
                [...fix.querySelectorAll('code > *')].map((part) => [part.tagName, part.textContent])])]);"""
        self.wait_for(lambda: self.driver.execute_script(
            'return document.querySelectorAll(".fix").length') == count, 'the quick fixes')
        return self.driver.execute_script(script)

    def save_page_image(self, path):
        """The whole page as a PNG, the paste box closed."""
        self.driver.execute_script('document.getElementById("paste-box").open = false')
        width, height = self.driver.execute_script(
            'return [document.documentElement.clientWidth, document.documentElement.scrollHeight]')
        shot = self.driver.execute_cdp_cmd('Page.captureScreenshot', {
            'format': 'png', 'captureBeyondViewport': True,
            'clip': {'x': 0, 'y': 0, 'width': width, 'height': height, 'scale': 1}})
        Path(path).write_bytes(base64.b64decode(shot['data']))

    def page_requests(self):
        """Every URL that the page and its worker asked for while the browser
        ran, from the browser's own log; ends the browser. A request belongs
        to the page when it is made for the page's site (its network
        isolation key); Chromium's own requests for its services do not.
        """
        self.close()
        log = json.loads(self.net_log.read_text())
        start_job = log['constants']['logEventTypes']['URL_REQUEST_START_JOB']
        site = 'http://127.0.0.1'
        return {event['params']['url'] for event in log['events']
                if event['type'] == start_job
                and event.get('params', {}).get('network_isolation_key') == f'{site} {site}'}

    def wait_for(self, condition, what, timeout=60):
        WebDriverWait(self.driver, timeout, poll_frequency=0.01).until(
            lambda _: condition(), f'timed out waiting for {what}')

    def state(self):
        return self.driver.execute_script('return document.body.dataset.state')

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def give_files(self, *paths):
        """Picks files with the file input, as the file dialog would."""
        picker = self.element('files')
        self.driver.execute_script('arguments[0].value = ""', picker)
        picker.send_keys('\n'.join(str(path) for path in paths))
        self.wait_for(lambda: self.state() == 'done', 'the check to end')

    def report_text(self):
        return self.driver.execute_script('return document.getElementById("report-text").textContent')

    def check_time_ms(self):
        return self.driver.execute_script(
            'return performance.getEntriesByName("scrutex-check")[0].duration')

    def downloaded_report(self):
        folder = tempfile.mkdtemp(prefix='scrutex-download-')
        try:
            self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                        {'behavior': 'allow', 'downloadPath': folder})
            self.element('download').click()
            target = Path(folder) / 'scrutex-report.txt'
            self.wait_for(target.exists, 'the download')
            return target.read_bytes()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def marks_by_file(self):
        """The file groups shown, each with the texts its warnings mark."""
        return self.driver.execute_script('''
            return [...document.querySelectorAll('.file-group')].map((group) => [
              group.querySelector('.file').textContent,
              [...group.querySelectorAll('mark')].map((mark) => mark.textContent)]);''')

class Fixtures(unittest.TestCase):
    """Small projects whose whole report is written out beside them."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix='scrutex-web-'))
        cls.browser = Browser(cls.scratch)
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
            ['sections/intro.tex', ['{ ', ' ~']],  # the brace and the space after it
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
            ['ps.tex', [' .', '\\footnote']],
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
        narrow = Browser(self.scratch)
        try:
            # A window is never made that narrow; the viewport of a phone is.
            narrow.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': 360, 'height': 800, 'deviceScaleFactor': 1, 'mobile': True})
            narrow.give_files(self.fixtures / 'loose' / 'letter.tex', self.fixtures / 'loose' / 'ps.tex')
            width, scroll_width = narrow.driver.execute_script(
                'return [window.innerWidth, document.documentElement.scrollWidth]')
            self.assertEqual((width, scroll_width), (360, 360))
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
        cls.browser = Browser(cls.scratch)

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
        skip(f'the corpus is not at {args.corpus}')
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(
        Fixtures if args.suite == 'fixtures' else Corpus)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
