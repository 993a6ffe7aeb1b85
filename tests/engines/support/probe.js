// Put at the top of a page's head where the engine's driver has no console events and no download folder
// (WebKit's WebDriver): it records the page's errors, and takes the files the page hands out as Blob
// downloads instead of letting the browser save them, so that a test can read them.
(() => {
  const errors = [];
  addEventListener('error', (event) => errors.push(String(event.message)));
  addEventListener('unhandledrejection', (event) => errors.push(`unhandled rejection: ${String(event.reason)}`));
  const consoleError = console.error;
  console.error = function recordedError(...parts) {
    errors.push(parts.map(String).join(' '));
    return consoleError.apply(this, parts);
  };
  const blobs = new Map();
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = function recordedObjectURL(object) {
    const url = createObjectURL.call(URL, object);
    if (object instanceof Blob) blobs.set(url, object);
    return url;
  };
  const downloads = [];
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function downloadOrClick() {
    if (this.hasAttribute('download') && blobs.has(this.href)) {
      downloads.push({ name: this.download, blob: blobs.get(this.href) });
      return undefined;
    }
    return click.call(this);
  };
  window.engineProbeForTest = { errors, downloads };
})();
