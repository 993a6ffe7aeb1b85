// One log of every toast a page shows, also of those gone again by the time a loaded test machine looks: the
// texts in order, which of them a wait has taken (each shown toast answers one wait), and where the next
// reading of what was shown starts.

// Installs the log in the page's window, unless it is there already.
function installToastLog() {
  if (window.toastLogForTest) return;
  const log = { texts: [], taken: [], readFrom: 0 };
  window.toastLogForTest = log;
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.classList.contains('toast')) {
          log.texts.push(node.textContent);
          log.taken.push(false);
        }
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

// Logs in the open document from now on (openPage does this for every page it opens).
export const logToasts = (page) => page.evaluate(installToastLog);

// Logs in every document of the context, from its start.
export const logToastsFromStart = (context) => context.addInitScript(installToastLog);

// Reads what is shown from now on.
export async function recordToasts(page) {
  await logToasts(page);
  await page.evaluate(() => {
    window.toastLogForTest.readFrom = window.toastLogForTest.texts.length;
  });
}

// The texts shown since the last reading, in the order shown.
export const shownToasts = (page) => page.evaluate(() => {
  const log = window.toastLogForTest;
  const shown = log.texts.slice(log.readFrom);
  log.readFrom = log.texts.length;
  return shown;
});

// Waits until a toast is shown that has not been read yet.
export const untilToastShown = (page) => page.waitForFunction(() => window.toastLogForTest.texts.length > window.toastLogForTest.readFrom);
