// Every toast a page shows, also those gone again by the time a loaded test machine looks.

// Keeps, in the page's window under `name`, the text of every toast added to the document from now on.
function logToasts(name) {
  if (window[name]) return;
  const log = (window[name] = []);
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.classList.contains('toast')) log.push(node.textContent);
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

// Records from now on in the open document.
export const recordToasts = (page) => page.evaluate(logToasts, 'toastsShownForTest');

// Records in every document of the context, from its start.
export const recordToastsFromStart = (context) => context.addInitScript(logToasts, 'toastsShownForTest');

// The texts recorded since the last call, in the order shown.
export const shownToasts = (page) => page.evaluate(() => window.toastsShownForTest.splice(0));

// A second, private log that waitForToast consumes: every page openPage opens keeps one, so that a toast
// already gone when a loaded machine's next step runs is still found.
export const logToastsForWait = (page) => page.evaluate(logToasts, 'toastLogForWait');
