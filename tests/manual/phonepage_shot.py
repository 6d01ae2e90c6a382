#!/usr/bin/python3
"""The phone page's picture for the manual: headless Chromium at 390x844
against the family's data served by manual-shots --phone-server. Pairs as
张伟 and shows a lunch being typed.

usage: phonepage_shot.py <manual-shots program> <output folder>
"""
import importlib.util
import os
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    'phonepage', os.path.join(here, '..', 'phone', 'phonepage_browser_test.py'))
phonepage = importlib.util.module_from_spec(spec)
spec.loader.exec_module(phonepage)


class FamilyServer(phonepage.PageServer):
    def __init__(self, program):
        import subprocess
        self.process = subprocess.Popen([program, '--phone-server'], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        self.url, self.code, self.spki = self.process.stdout.readline().split()


def main():
    server = FamilyServer(sys.argv[1])
    out = sys.argv[2]
    with tempfile.TemporaryDirectory() as profile:
        driver = phonepage.browser(server.spki, profile)
        wait = WebDriverWait(driver, 60)
        by_id = lambda i: driver.find_element(By.ID, i)
        try:
            driver.get(server.url + '#code=' + server.code)
            wait.until(lambda d: by_id('pairing').is_displayed())
            by_id('pairMember').send_keys('张伟')
            by_id('pairPassword').send_keys('zhang2026')
            by_id('pairDevice').send_keys('张伟的手机')
            by_id('pairButton').click()
            wait.until(lambda d: by_id('app').is_displayed()
                       and len(d.find_elements(By.CSS_SELECTOR, '#balances li')) > 0)
            for key in '35':
                driver.find_element(By.CSS_SELECTOR, '.pad button[data-key="%s"]' % key).click()
            Select(by_id('category')).select_by_visible_text('外出就餐')
            by_id('note').send_keys('午饭')
            driver.execute_script('window.scrollTo(0, 0)')
            driver.save_screenshot(os.path.join(out, 'phone-page.png'))
        finally:
            driver.quit()
            server.close()


if __name__ == '__main__':
    main()
