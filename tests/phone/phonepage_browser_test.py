#!/usr/bin/python3
"""The phone page in a real browser: headless Chromium at 390x844 against the
program's own HTTPS service (tests/phone/pageserver.cpp).

Pairs, posts three entries with the number pad and sees the balance change;
loses the computer, posts two more, which wait on the phone, gets the
computer back and sees both booked once. Writes screenshots when
ZELKO_SHOT_DIR is set.

usage: phonepage_browser_test.py <pageserver program>
"""
import os
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait


class PageServer:
    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        self.url, self.code, self.spki = self.process.stdout.readline().split()

    def ask(self, command):
        self.process.stdin.write(command + '\n')
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


def browser(spki, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for arg in ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-dev-shm-usage', '--window-size=390,844', '--lang=zh-CN', '--user-data-dir=' + profile,
                # Trusts exactly the service's own key, as a phone does once the family accepts it.
                '--ignore-certificate-errors-spki-list=' + spki]:
        options.add_argument(arg)
    options.add_experimental_option('mobileEmulation', {
        'deviceMetrics': {'width': 390, 'height': 844, 'pixelRatio': 3.0, 'touch': True}})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def main():
    server = PageServer(sys.argv[1])
    shots = os.environ.get('ZELKO_SHOT_DIR')
    failures = []

    def check(what, condition):
        print(('ok   ' if condition else 'FAIL ') + what)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as profile:
        driver = browser(server.spki, profile)
        waiter = WebDriverWait(driver, 60)
        by_id = lambda i: driver.find_element(By.ID, i)

        class Wait:
            # On a timeout, says what the page showed.
            @staticmethod
            def until(condition):
                try:
                    return waiter.until(condition)
                except Exception:
                    print('page message: ' + driver.execute_script(
                        "return document.getElementById('message').textContent"))
                    print('computer: ' + server.ask('entries'))
                    raise
        wait = Wait()

        def shot(name):
            if shots:
                os.makedirs(shots, exist_ok=True)
                driver.save_screenshot(os.path.join(shots, name + '.png'))

        def text(i):
            return by_id(i).text

        def post(amount, category=None, note=''):
            for key in amount:
                driver.find_element(By.CSS_SELECTOR, '.pad button[data-key="%s"]' % key).click()
            if category:
                Select(by_id('category')).select_by_visible_text(category)
            by_id('note').clear()
            by_id('note').send_keys(note)
            by_id('save').click()

        def cash():
            # Read in one step: the list is drawn anew after every answer.
            return driver.execute_script("""
                for (const li of document.querySelectorAll('#balances li'))
                  if (li.querySelector('.name').textContent === '现金') return li.querySelector('.money').textContent;
                return null;""")

        try:
            driver.get(server.url + '#code=' + server.code)
            wait.until(lambda d: by_id('pairing').is_displayed())
            check('the pairing code comes from the QR address', by_id('pairCode').get_attribute('value') == server.code)
            by_id('pairMember').send_keys('张三')
            by_id('pairPassword').send_keys('wrong')
            by_id('pairButton').click()
            wait.until(lambda d: by_id('message').is_displayed())
            check('a wrong password is told in Chinese', text('message') == '家庭成员或密码不对。')
            by_id('pairPassword').clear()
            by_id('pairPassword').send_keys('abc')
            by_id('pairDevice').send_keys('测试手机')
            shot('page-pairing')
            by_id('pairButton').click()
            wait.until(lambda d: by_id('app').is_displayed() and cash() is not None)
            check('the member is shown', text('member') == '张三')
            check('the cash account starts at 0.00', cash() == '0.00')

            post('12.5', '伙食', '早饭')
            wait.until(lambda d: cash() == '-12.50')
            post('3', '交通')
            wait.until(lambda d: cash() == '-15.50')
            driver.find_element(By.CSS_SELECTOR, '.kind[data-kind="income"]').click()
            post('100')
            wait.until(lambda d: cash() == '84.50')
            check('three entries change the balance', cash() == '84.50')
            check("today's expenses", text('dayExpense') == '15.50')
            check('the latest entries are listed', len(driver.find_elements(By.CSS_SELECTOR, '#entries li')) == 3)
            check('the computer booked three', server.ask('entries') == '3 84.5')
            driver.execute_script('window.scrollTo(0, 0)')
            shot('page-entries')
            driver.execute_script("document.getElementById('balances').scrollIntoView()")
            shot('page-balances')
            driver.execute_script('window.scrollTo(0, 0)')

            # The computer goes away: two entries wait on the phone.
            check('stopped', server.ask('stop') == 'stopped')
            driver.find_element(By.CSS_SELECTOR, '.kind[data-kind="expense"]').click()
            post('7', '伙食', '午饭')
            wait.until(lambda d: text('waiting') == '1 笔待发送')
            post('8', '交通')
            wait.until(lambda d: text('waiting') == '2 笔待发送')
            check('the phone says it keeps them', '存在手机上' in text('message'))
            driver.execute_script('window.scrollTo(0, 0)')
            shot('page-waiting')
            check('nothing reached the computer', server.ask('entries') == '3 84.5')

            # The computer is back: both are sent, each once.
            check('started', server.ask('start') == 'started')
            driver.execute_script("window.dispatchEvent(new Event('online'))")
            driver.execute_script("window.dispatchEvent(new Event('online'))")
            wait.until(lambda d: cash() == '69.50' and not by_id('waiting').is_displayed())
            time.sleep(6)  # the periodic resend had its chance to send twice
            check('both booked once', server.ask('entries') == '5 69.5')
            check('the ledger holds', server.ask('invariants') == 'ok')
            check('no entry waits', not by_id('waiting').is_displayed())

            # Change an entry made from this phone, then delete one.
            def entry_button(note_or_name, label):
                for li in driver.find_elements(By.CSS_SELECTOR, '#entries li'):
                    if note_or_name in li.find_element(By.CLASS_NAME, 'name').text:
                        return li.find_element(By.XPATH, './/button[text()="%s"]' % label)
                return None
            entry_button('午饭', '修改').click()
            wait.until(lambda d: text('entryTitle') == '修改记录' and text('amount') == '7.00')
            for _ in range(4):
                driver.find_element(By.CSS_SELECTOR, '.pad button[data-key="back"]').click()
            driver.find_element(By.CSS_SELECTOR, '.pad button[data-key="9"]').click()
            wait.until(lambda d: text('amount') == '9')
            by_id('save').click()
            wait.until(lambda d: cash() == '67.50')
            check('a change books the new amount', server.ask('entries') == '5 67.5')
            entry_button('午饭', '删除').click()
            wait.until(lambda d: d.switch_to.alert)
            driver.switch_to.alert.accept()
            wait.until(lambda d: cash() == '76.50')
            check('a delete takes the entry out', server.ask('entries') == '4 76.5')
            check('the ledger still holds', server.ask('invariants') == 'ok')
            check('the page fits the phone', driver.execute_script(
                'return document.documentElement.scrollWidth <= window.innerWidth'))
        finally:
            driver.quit()
            server.close()

    if failures:
        print('%d checks failed' % len(failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
