#!/usr/bin/python3
"""The web page in a real browser: Debian's chromium, headless, through
selenium. Opens /, chooses the group of the README's tour, types DSB and
drejeskive into the labelled fields, submits, and reads the hits the tour
promises from the page, the same rows as kveltaro-data søg --csv gives; then
the form at a phone's width without horizontal scrolling, no table heading
and no year on two lines at 390 and 768 pixels, and the keyboard's first stop,
the skip link. axe-core, injected into the front page, a result, a result
without hits, an error, the help and a lookup list at 390 and 1366 pixels,
finds no violation of serious or critical impact. The result page's
screenshot is saved for the README.

  /usr/bin/python3 browser_test.py KVELTARO_WEB KVELTARO_DATA SOURCE_DIR [PNG]

axe-core's axe.min.js is named by the environment's KVELTARO_AXE_CORE (CMake
sets it to the build folder's npm/node_modules/axe-core/axe.min.js, where
.ci/run installs it). Exits 77 (skipped) where chromium, chromedriver,
selenium or axe-core is missing."""

import csv
import io
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webserver import SKIP, WebServer, readme_tour_hits  # noqa: E402

# The longest a step waits for its page or element.
WAIT_SECONDS = 60
AXE_VARIABLE = "KVELTARO_AXE_CORE"

# The pages axe-core checks, each with the element that says it is there.
AXE_PAGES = [
    ("/", "g"),
    ("/soeg?g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=", "tal"),
    ("/soeg?g=&b=DSB&o1=zzqxjw&o2=&o3=", "tal"),
    ("/soeg?g=&b=D%3CB&o1=&o2=&o3=", "fejl"),
    ("/hjaelp", "programmet"),
    ("/baneforvaltninger", "indhold"),
]

# The elements of the page that take more than one line, among those that
# never may: table headings and years.
ON_TWO_LINES = """
const found = [];
for (const el of document.querySelectorAll('th, td.aar')) {
  const range = document.createRange();
  range.selectNodeContents(el);
  const tops = new Set();
  for (const r of range.getClientRects())
    if (r.width > 0) tops.add(Math.round(r.top));
  if (tops.size > 1) found.push(el.tagName + ' ' + el.textContent.trim());
}
return found;
"""

AXE_RUN = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(r => done(r.violations.map(v => ({
  id: v.id, impact: v.impact, help: v.help,
  targets: v.nodes.slice(0, 3).map(n => n.target.join(' '))
})))).catch(e => done({error: String(e)}));
"""


def main():
    web, data, source = sys.argv[1:4]
    png = sys.argv[4] if len(sys.argv) > 4 else os.path.join(
        os.path.dirname(os.path.abspath(web)), "kveltaro-web-resultat.png")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.common.exceptions import TimeoutException
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        from selenium.webdriver.support import expected_conditions as EC
        from selenium.webdriver.support.ui import Select, WebDriverWait
    except ImportError:
        print("skipped: python3-selenium is missing")
        return SKIP
    chromium = shutil.which("chromium")
    chromedriver = shutil.which("chromedriver")
    if chromium is None or chromedriver is None:
        print("skipped: chromium or chromium-driver is not on PATH")
        return SKIP
    axe_path = os.environ.get(AXE_VARIABLE, "")
    if not axe_path or not os.path.isfile(axe_path):
        print("skipped: axe-core is missing (%s=%r)" % (AXE_VARIABLE, axe_path))
        return SKIP
    with open(axe_path, encoding="utf-8") as f:
        axe_source = f.read()

    expected_hits = readme_tour_hits(source)
    if expected_hits is None:
        print("FAIL: the README's tour names no number of entries")
        return 1
    server = WebServer(web, os.path.join(source, "sample"))
    driver = None
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAIL: " + what)

    try:
        # The same search from the shell, as the rows to expect on the page
        # (whose search is the forgiving one).
        out = subprocess.run([data, "-C", server.folder, "søg", "-g", "Alle skrifter", "--csv",
                              "--bredt", "-b", "DSB", "drejeskive"], capture_output=True,
                             check=True).stdout
        expected_rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))[1:]
        check(len(expected_rows) == expected_hits,
              "søg gives %d rows, the README promises %d" % (len(expected_rows), expected_hits))

        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        options.add_argument("--headless=new")
        options.add_argument("--disable-gpu")
        options.add_argument("--disable-dev-shm-usage")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        driver = webdriver.Chrome(service=Service(chromedriver), options=options)
        driver.set_script_timeout(WAIT_SECONDS)
        driver.set_window_size(900, 1000)

        # Every step that loads a page waits for what it needs there: the new
        # address and the element read next, never a fixed time. The bound is
        # generous for a loaded machine; a page that never comes fails.
        wait = WebDriverWait(driver, WAIT_SECONDS)

        def load(path, element_id):
            """Opens path and waits until the page's element is there."""
            driver.get(server.url(path))
            wait.until(EC.url_contains(path))
            return wait.until(EC.presence_of_element_located((By.ID, element_id)))

        def resize(width, height):
            """Gives the page a viewport of width by height CSS pixels (below
            the window's own minimum too, as a phone's), and waits until the
            page has that width."""
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1,
                "mobile": width < 1000})
            wait.until(lambda d: d.execute_script("return window.innerWidth") == width)

        load("/", "indhold")

        def field(label):
            element = wait.until(EC.presence_of_element_located(
                (By.XPATH, "//label[normalize-space()='%s']" % label)))
            return driver.find_element(By.ID, element.get_attribute("for"))

        group = Select(field("Skriftgruppe"))
        group.select_by_visible_text("Alle skrifter")
        field("Baneforvaltning").send_keys("DSB")
        field("Søgeord 1").send_keys("drejeskive")
        form_page = driver.current_url
        field("Søgeord 3").send_keys(Keys.ENTER)

        # Enter submits the form: wait for the result page's address, then
        # for its totals, before reading anything from it.
        wait.until(EC.url_changes(form_page))
        wait.until(EC.url_contains("/soeg?"))
        totals = wait.until(EC.presence_of_element_located((By.ID, "tal"))).text
        check(totals.endswith(" %d hits" % expected_hits), "the totals read " + totals)
        # Every hit is DSB's: the page leaves that column out.
        rows = []
        for section in driver.find_elements(By.CSS_SELECTOR, "section.skrift"):
            title = section.find_element(By.TAG_NAME, "h2").text
            for tr in section.find_elements(By.CSS_SELECTOR, "tbody tr"):
                cells = [td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                rows.append([title, cells[0], "DSB"] + cells[1:])
        check(rows == expected_rows, "the page's rows differ from søg's: %r" % rows)
        marks = driver.find_elements(By.CSS_SELECTOR, "section.skrift td.tekst mark")
        check(len(marks) == expected_hits and
              all(m.text.lower() == "drejeskive" for m in marks),
              "the keyword is not marked in every hit: %r" % [m.text for m in marks])
        check("/soeg?g=1.PRF&b=DSB&o1=drejeskive" in driver.current_url,
              "the search is no link: " + driver.current_url)
        resize(800, 760)
        os.makedirs(os.path.dirname(os.path.abspath(png)), exist_ok=True)
        driver.save_screenshot(png)
        print("screenshot: " + png)

        # A phone's width: the form and a result without horizontal scrolling.
        resize(390, 844)
        load("/", "indhold")
        inner = driver.execute_script("return window.innerWidth")
        scroll = driver.execute_script("return document.documentElement.scrollWidth")
        check(scroll <= inner, "at 390 pixels the page is %d wide in %d" % (scroll, inner))
        load("/soeg?g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=", "tal")
        scroll = driver.execute_script("return document.documentElement.scrollWidth")
        check(scroll <= inner, "at 390 pixels the result is %d wide in %d" % (scroll, inner))

        # The exact search is a checkbox beside its label; a search that finds
        # nothing says so above the form, filled in.
        resize(900, 1000)
        load("/", "indhold")
        box = field("Nøjagtig søgning")
        check(box.get_attribute("type") == "checkbox" and not box.is_selected(),
              "Nøjagtig søgning is no unticked checkbox")
        load("/soeg?b=DSB&o1=luftskib&noejagtig=1", "tal")
        none = driver.find_elements(By.CSS_SELECTOR, "p.ingen")
        check(len(none) == 1 and none[0].text.startswith("Ingen hits"),
              "a search without hits does not say Ingen hits")
        check(field("Søgeord 1").get_attribute("value") == "luftskib" and
              field("Nøjagtig søgning").is_selected(), "the form is not kept as it was filled in")

        # No table heading and no year on two lines, on a phone and a tablet:
        # a result with every column (several administrations) and a list.
        for width in (390, 768):
            resize(width, 900)
            for path, element in (("/soeg?g=&b=&o1=drejeskive&o2=&o3=", "tal"),
                                  ("/baneforvaltninger", "indhold")):
                load(path, element)
                wait.until(EC.presence_of_element_located((By.TAG_NAME, "th")))
                broken = driver.execute_script(ON_TWO_LINES)
                check(not broken, "at %d pixels %s takes two lines: %r" % (width, path, broken))

        # axe-core over the pages at a phone's width and a desktop's.
        checked = 0
        for width, height in ((390, 844), (1366, 900)):
            resize(width, height)
            for path, element in AXE_PAGES:
                load(path, element)
                driver.execute_script(axe_source)
                wait.until(lambda d: d.execute_script("return typeof axe === 'object'"))
                result = driver.execute_async_script(AXE_RUN)
                if isinstance(result, dict):
                    check(False, "axe-core failed at %d pixels on %s: %s"
                          % (width, path, result.get("error")))
                    continue
                grave = [v for v in result if v["impact"] in ("serious", "critical")]
                lesser = [v["id"] for v in result if v not in grave]
                if lesser:
                    print("axe-core at %d pixels on %s, of lesser impact: %s"
                          % (width, path, ", ".join(lesser)))
                checked += 1
                check(not grave, "axe-core at %d pixels on %s: %s"
                      % (width, path, json.dumps(grave, ensure_ascii=False)))

        check(checked == 2 * len(AXE_PAGES), "axe-core checked %d pages" % checked)
        print("axe-core: %d pages checked" % checked)

        # The keyboard: the first Tab reaches the skip link.
        resize(900, 1000)
        load("/", "indhold")
        driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)

        def skip_link_focused(d):
            href = d.switch_to.active_element.get_attribute("href")
            return href is not None and href.endswith("#indhold")

        try:
            wait.until(skip_link_focused)
        except TimeoutException:
            active = driver.switch_to.active_element
            check(False, "the first Tab stops at " + (active.text or active.tag_name))
    finally:
        if driver is not None:
            driver.quit()
        status = server.stop()
        check(status == 0, "kveltaro-web ended with %r after SIGTERM" % status)
        server.close()
    if failures:
        return 1
    print("browser: the page lists the tour's %d hits; axe-core finds nothing serious"
          % expected_hits)
    return 0


if __name__ == "__main__":
    sys.exit(main())
