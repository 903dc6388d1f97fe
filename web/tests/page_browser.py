"""The built web page in headless Chromium, driven by Selenium, as the
browser tests and the page's benchmark use it: the site served from
127.0.0.1, projects given through the file input as a user gives them, and
what the page shows and measures read back.

Selenium comes from Debian's python3-selenium, for Debian's interpreter
(/usr/bin/python3); webdriver is None where it is missing.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import tempfile
import threading
import zipfile
from pathlib import Path

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None


def zip_folder(folder, zip_path, prefix):
    """Zips the files under folder, under prefix/ inside the zip, as an
    online editor or a file manager packs a project."""
    with zipfile.ZipFile(zip_path, 'w', zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(folder.rglob('*')):
            if path.is_file():
                archive.write(path, f'{prefix}/{path.relative_to(folder).as_posix()}')
    return zip_path


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


class Browser:
    """Chromium with a fresh profile in scratch, on the site (a folder)
    served from 127.0.0.1."""

    def __init__(self, scratch, site):
        handler = functools.partial(QuietHandler, directory=site)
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

    def silencing_offers(self, count):
        """The directive offered to silence each warning shown, once count
        of them are: [where to put it, its text], or None for a warning
        that no directive comment can silence."""
        self.wait_for(lambda: self.driver.execute_script(
            'return document.querySelectorAll(".silence").length') == count, 'the directives')
        return self.driver.execute_script('''
            return [...document.querySelectorAll('.warning')].map((warning) => {
              const offer = warning.querySelector('.silence');
              return offer && [offer.querySelector('p').textContent, offer.querySelector('code').textContent];
            });''')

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
