// The little of the browser's DOMParser that the workbook reader asks of a workbook's small XML parts
// (relationships, workbook, styles), for Node: elements by local name in any namespace, their
// attributes with namespaces, and a parsererror element for text that is not well-formed.
const ENTITIES = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };
const decode = (text) => text.replace(/&(#x[0-9a-fA-F]+|#\d+|\w+);/g, (whole, entity) => {
  if (entity[0] !== '#') return ENTITIES[entity] ?? whole;
  return String.fromCodePoint(entity[1] === 'x' ? parseInt(entity.slice(2), 16) : Number(entity.slice(1)));
});

class XmlElement {
  constructor(name, namespaces, attributes) {
    const colon = name.indexOf(':');
    this.tagName = name;
    this.localName = colon < 0 ? name : name.slice(colon + 1);
    this.namespaceURI = namespaces[colon < 0 ? '' : name.slice(0, colon)] ?? null;
    this.attributes = attributes.map(([attribute, value]) => {
      const at = attribute.indexOf(':');
      const prefix = at < 0 ? null : attribute.slice(0, at);
      return {
        name: attribute, value, localName: at < 0 ? attribute : attribute.slice(at + 1),
        namespaceURI: prefix === null || prefix === 'xmlns' ? null : namespaces[prefix] ?? null,
      };
    });
    this.children = [];
  }

  getAttribute(name) {
    return this.attributes.find((attribute) => attribute.name === name)?.value ?? null;
  }

  descendants() {
    return this.children.flatMap((child) => [child, ...child.descendants()]);
  }

  getElementsByTagName(name) {
    return this.descendants().filter((element) => element.tagName === name);
  }

  getElementsByTagNameNS(namespace, localName) {
    return this.descendants().filter((element) => element.localName === localName
      && (namespace === '*' || element.namespaceURI === namespace));
  }
}

// A document of `text`: its root under a node that answers the same lookups.
export function parseXml(text) {
  const document = new XmlElement('#document', {}, []);
  const open = [{ element: document, namespaces: { xml: 'http://www.w3.org/XML/1998/namespace' } }];
  const body = text.replace(/<\?[\s\S]*?\?>|<!--[\s\S]*?-->/g, '');
  for (const [, closing, name, rest, selfClosing] of body.matchAll(/<(\/?)([^\s/>]+)([^>]*?)(\/?)>/g)) {
    const parent = open.at(-1);
    if (closing) {
      if (parent.element.tagName !== name) return broken();
      open.pop();
      continue;
    }
    const attributes = [...rest.matchAll(/([^\s=]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g)]
      .map(([, attribute, double, single]) => [attribute, decode(double ?? single)]);
    const namespaces = { ...parent.namespaces };
    for (const [attribute, value] of attributes) {
      if (attribute === 'xmlns') namespaces[''] = value;
      else if (attribute.startsWith('xmlns:')) namespaces[attribute.slice(6)] = value;
    }
    const element = new XmlElement(name, namespaces, attributes);
    parent.element.children.push(element);
    if (!selfClosing) open.push({ element, namespaces });
  }
  return open.length === 1 ? document : broken();
}

function broken() {
  const document = new XmlElement('#document', {}, []);
  document.children.push(new XmlElement('parsererror', {}, []));
  return document;
}
