// Every toast a page shows, also those gone again by the time a loaded test machine looks.

function installToastRecorder() {
  if (window.toastsShownForTest) return;
  window.toastsShownForTest = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.classList.contains('toast')) window.toastsShownForTest.push(node.textContent);
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

// Records from now on in the open document.
export const recordToasts = (page) => page.evaluate(installToastRecorder);

// Records in every document of the context, from its start.
export const recordToastsFromStart = (context) => context.addInitScript(installToastRecorder);

// The texts recorded since the last call, in the order shown.
export const shownToasts = (page) => page.evaluate(() => window.toastsShownForTest.splice(0));

// A second, private log that waitForToast consumes: every page openPage opens keeps one, so that a toast
// already gone when a loaded machine's next step runs is still found.
export function installToastLog() {
  if (window.toastLogForWait) return;
  window.toastLogForWait = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.classList.contains('toast')) window.toastLogForWait.push(node.textContent);
      }
    }
  }).observe(document, { childList: true, subtree: true });
}
