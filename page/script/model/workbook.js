// Schedule spreadsheet: the .xlsx workbook of a course list (text cells only) and the reading of a workbook's first sheet into rows and records.
/* global Clock, ScheduleCsv, Texts, Zip */
const Workbook = (() => {
    const { textOf, pad2 } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { clockText } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { SCHEDULE_CSV_HEADER, scheduleRecordFromCells } = typeof ScheduleCsv === 'object' ? ScheduleCsv : require('./csv.js');
    const { ZipFormatError, buildZip, readZipDirectory, readZipEntry } = typeof Zip === 'object' ? Zip : require('./zip.js');

    const SPREADSHEET_HEADER = Object.freeze([...SCHEDULE_CSV_HEADER, 'Status']);
    const SPREADSHEET_SHEET_NAME = 'Schedule';
    const SPREADSHEET_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
    const SPREADSHEET_MAX_ROWS = 20000;
    // A sheet of 20,000 long rows stays well below this once unpacked; more can only be a zip bomb.
    const SPREADSHEET_MAX_PART_BYTES = 64 * 1024 * 1024;
    // Column widths in characters, from the longest text of each column, kept within reason.
    const SPREADSHEET_MIN_WIDTH = 8;
    const SPREADSHEET_MAX_WIDTH = 60;

    const SML_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
    const OFFICE_REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
    const PACKAGE_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships';
    const XML_DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

    // Raised for a workbook that cannot be imported; the message is the toast.
    class SpreadsheetImportError extends Error {}

    // ---- Writing ----

    function xmlEscape(text) {
        return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    }

    // Cell text as the workbook stores it. XML cannot carry most control characters, and readers turn a
    // carriage return into a line feed, so those are written in the workbook's own _xHHHH_ form; an
    // underscore that would start such a form by itself is escaped the same way (as _x005F_).
    function workbookText(text) {
        return xmlEscape(text
            .replace(/_(?=x[0-9A-Fa-f]{4}_)/g, '_x005F_')
            // eslint-disable-next-line no-control-regex -- these control characters are exactly what is escaped
            .replace(/[\x00-\x08\x0B-\x1F\uFFFE\uFFFF]/g,
                (ch) => `_x${ch.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}_`));
    }

    function spreadsheetRow(course) {
        const time = course.time || {};
        return [course.crn, course.subject, course.course_num, course.section, course.title, course.credits,
            course.instructor, course.days, time.start, time.end, course.building, course.room, course.dates,
            course.status].map(textOf);
    }

    function columnLetters(index) {
        let letters = '';
        for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
            letters = String.fromCharCode(65 + ((n - 1) % 26)) + letters;
        }
        return letters;
    }

    // The width a text needs: its longest line, counted in characters rather than UTF-16 units.
    function displayLength(text) {
        return Math.max(0, ...text.split('\n').map((line) => [...line].length));
    }

    // The parts of the workbook: one sheet "Schedule" holding the header and one row per record of the
    // list, in list order, every cell a shared string; the header row is bold and frozen.
    function scheduleWorkbookParts(list) {
        const rows = [SPREADSHEET_HEADER, ...list.map(spreadsheetRow)];
        const sharedIndex = new Map();
        const sharedXml = [];
        let references = 0;
        const widths = SPREADSHEET_HEADER.map(() => SPREADSHEET_MIN_WIDTH);
        const rowXml = rows.map((cells, r) => {
            const style = r === 0 ? 1 : 2;
            const cellXml = [];
            cells.forEach((text, c) => {
                if (text === '') {
                    return;
                }
                let index = sharedIndex.get(text);
                if (index === undefined) {
                    index = sharedXml.length;
                    sharedIndex.set(text, index);
                    const preserve = /^\s|\s$|[\t\n]/.test(text) ? ' xml:space="preserve"' : '';
                    sharedXml.push(`<si><t${preserve}>${workbookText(text)}</t></si>`);
                }
                references++;
                widths[c] = Math.max(widths[c], Math.min(SPREADSHEET_MAX_WIDTH, displayLength(text) + 2));
                // A cell names its column only after an empty one: the reference is optional for the next
                // column, and leaving it out keeps large schedules well inside the import's size limit.
                const reference = c === cellXml.length ? '' : ` r="${columnLetters(c)}${r + 1}"`;
                cellXml.push(`<c${reference} s="${style}" t="s"><v>${index}</v></c>`);
            });
            return `<row r="${r + 1}">${cellXml.join('')}</row>`;
        });
        const lastCell = `${columnLetters(SPREADSHEET_HEADER.length - 1)}${rows.length}`;
        const cols = widths.map((width, c) =>
            `<col min="${c + 1}" max="${c + 1}" width="${width}" customWidth="1" style="2"/>`).join('');
        const sheet = `${XML_DECLARATION}<worksheet xmlns="${SML_NS}" xmlns:r="${OFFICE_REL_NS}">`
            + `<dimension ref="A1:${lastCell}"/>`
            + '<sheetViews><sheetView tabSelected="1" workbookViewId="0">'
            + '<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>'
            + '<selection pane="bottomLeft" activeCell="A2" sqref="A2"/></sheetView></sheetViews>'
            + '<sheetFormatPr defaultRowHeight="15"/>'
            + `<cols>${cols}</cols><sheetData>${rowXml.join('')}</sheetData></worksheet>`;
        const shared = `${XML_DECLARATION}<sst xmlns="${SML_NS}" count="${references}" uniqueCount="${sharedXml.length}">`
            + `${sharedXml.join('')}</sst>`;
        // Styles: 0 the default, 1 the bold header, 2 the data cells. Both others carry the text format
        // "@", so what the user types into the sheet later stays text as well.
        const styles = `${XML_DECLARATION}<styleSheet xmlns="${SML_NS}">`
            + '<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>'
            + '<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>'
            + '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
            + '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
            + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
            + '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
            + '<xf numFmtId="49" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1" applyNumberFormat="1"/>'
            + '<xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
            + '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>';
        const workbook = `${XML_DECLARATION}<workbook xmlns="${SML_NS}" xmlns:r="${OFFICE_REL_NS}">`
            + `<sheets><sheet name="${SPREADSHEET_SHEET_NAME}" sheetId="1" r:id="rId1"/></sheets></workbook>`;
        const type = (name) => `${OFFICE_REL_NS}/${name}`;
        const relationships = (items) => `${XML_DECLARATION}<Relationships xmlns="${PACKAGE_REL_NS}">`
            + items.map(([id, kind, target]) => `<Relationship Id="${id}" Type="${type(kind)}" Target="${target}"/>`).join('')
            + '</Relationships>';
        const part = 'application/vnd.openxmlformats-officedocument.spreadsheetml';
        const contentTypes = `${XML_DECLARATION}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">`
            + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            + '<Default Extension="xml" ContentType="application/xml"/>'
            + `<Override PartName="/xl/workbook.xml" ContentType="${part}.sheet.main+xml"/>`
            + `<Override PartName="/xl/worksheets/sheet1.xml" ContentType="${part}.worksheet+xml"/>`
            + `<Override PartName="/xl/styles.xml" ContentType="${part}.styles+xml"/>`
            + `<Override PartName="/xl/sharedStrings.xml" ContentType="${part}.sharedStrings+xml"/>`
            + '</Types>';
        return [
            ['[Content_Types].xml', contentTypes],
            ['_rels/.rels', relationships([['rId1', 'officeDocument', 'xl/workbook.xml']])],
            ['xl/workbook.xml', workbook],
            ['xl/_rels/workbook.xml.rels', relationships([
                ['rId1', 'worksheet', 'worksheets/sheet1.xml'],
                ['rId2', 'styles', 'styles.xml'],
                ['rId3', 'sharedStrings', 'sharedStrings.xml'],
            ])],
            ['xl/worksheets/sheet1.xml', sheet],
            ['xl/styles.xml', styles],
            ['xl/sharedStrings.xml', shared],
        ];
    }

    function buildScheduleWorkbook(list) {
        const encoder = new TextEncoder();
        return buildZip(scheduleWorkbookParts(list).map(([name, text]) => ({ name, data: encoder.encode(text) })));
    }

    // "corvane_", the words of the page's term ("Corvane Courses - Spring 2026" gives spring_2026), and the
    // file-name date.
    function spreadsheetFileName(pageTitle, fileDate) {
        const term = pageTitle.replace(/^\s*Corvane Courses\s*(?:-\s*)?/, '');
        const words = (term.toLowerCase().match(/[\p{L}\p{N}]+/gu) || []);
        return ['corvane', ...words, fileDate].join('_') + '.xlsx';
    }

    // ---- Reading ----

    // `parseXml(text)` is the platform's XML parser (the page's DOMParser), giving a document whose
    // parse failure shows as a parsererror element.
    function parseWorkbookXml(text, what, parseXml) {
        const doc = parseXml(text);
        if (doc.getElementsByTagName('parsererror').length > 0) {
            throw new SpreadsheetImportError(`❌ The spreadsheet cannot be read: its ${what} is damaged`);
        }
        return doc;
    }

    // Elements by local name, whatever namespace or prefix the writer used.
    function elementsNamed(node, localName) {
        return node.getElementsByTagNameNS('*', localName);
    }

    function relationshipId(element) {
        for (const attribute of element.attributes) {
            if (attribute.localName === 'id' && /relationships$/.test(attribute.namespaceURI || '')) {
                return attribute.value;
            }
        }
        return null;
    }

    // The sheet and its shared strings are by far the largest parts and have a small, fixed shape, so they
    // are scanned as text: a full XML parse and walk of a sheet takes many times longer. Any namespace
    // prefix is accepted.
    const XML_PREFIX = '(?:[\\w.-]+:)?';
    const XML_ENTITIES = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

    function xmlText(text) {
        return text.replace(/<!\[CDATA\[([\s\S]*?)\]\]>|&(#x[0-9a-fA-F]+|#\d+|\w+);/g, (whole, cdata, entity) => {
            if (cdata !== undefined) {
                return cdata;
            }
            if (entity[0] === '#') {
                const code = entity[1] === 'x' ? parseInt(entity.slice(2), 16) : parseInt(entity.slice(1), 10);
                return code <= 0x10ffff ? String.fromCodePoint(code) : whole;
            }
            return XML_ENTITIES[entity] ?? whole;
        });
    }

    function xmlAttributes(text) {
        const attributes = {};
        for (const match of text.matchAll(/([\w.:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g)) {
            const name = match[1].replace(/^[\w.-]+:/, (prefix) => (prefix === 'xml:' ? prefix : ''));
            attributes[name] = xmlText(match[2] ?? match[3]);
        }
        return attributes;
    }

    const STRING_RUN_TEXT = new RegExp(`<${XML_PREFIX}t(?:\\s[^>]*)?>([\\s\\S]*?)</${XML_PREFIX}t>`, 'g');
    const PHONETIC_RUN = new RegExp(`<${XML_PREFIX}rPh\\b[\\s\\S]*?</${XML_PREFIX}rPh>`, 'g');

    // The text of a string item (a shared string or an inline string): its own text, or its runs' texts
    // joined; phonetic hints are not part of the text. The _xHHHH_ forms stand for their characters.
    function stringItemText(itemXml) {
        let text = '';
        for (const match of itemXml.replace(PHONETIC_RUN, '').matchAll(STRING_RUN_TEXT)) {
            text += xmlText(match[1]);
        }
        return text.replace(/_x([0-9A-Fa-f]{4})_/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
    }

    function sharedStringTexts(xml) {
        const items = new RegExp(`<${XML_PREFIX}si\\b[^>]*?(?:/>|>([\\s\\S]*?)</${XML_PREFIX}si>)`, 'g');
        return [...xml.matchAll(items)].map((match) => stringItemText(match[1] ?? ''));
    }

    // Number formats that show a date or a time: the built-in ones and codes holding date or time letters
    // outside quoted text, escapes and bracketed colours or locales.
    const BUILTIN_DATE_FORMATS = new Set([14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
        45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58]);

    function isDateFormatCode(code) {
        const bare = code.replace(/"[^"]*"/g, '').replace(/\\./g, '').replace(/\[(?![hms]+\])[^\]]*\]/gi, '');
        return /[dmyhs]/i.test(bare);
    }

    // For each cell style index, whether its number format shows dates or times.
    function dateStyles(stylesDoc) {
        if (!stylesDoc) {
            return [];
        }
        const custom = new Map();
        for (const format of elementsNamed(stylesDoc, 'numFmt')) {
            custom.set(Number(format.getAttribute('numFmtId')), format.getAttribute('formatCode') || '');
        }
        const cellXfs = elementsNamed(stylesDoc, 'cellXfs')[0];
        if (!cellXfs) {
            return [];
        }
        return [...cellXfs.children].filter((xf) => xf.localName === 'xf').map((xf) => {
            const id = Number(xf.getAttribute('numFmtId') || 0);
            return custom.has(id) ? isDateFormatCode(custom.get(id)) : BUILTIN_DATE_FORMATS.has(id);
        });
    }

    // A spreadsheet date serial as text: a time alone as 09:30AM, a day as 01/12/26 (the schedule's own
    // forms), a day with a time as both.
    function dateSerialText(serial, date1904) {
        let days = Math.floor(serial);
        let minutes = Math.round((serial - days) * 1440);
        if (minutes === 1440) {
            days += 1;
            minutes = 0;
        }
        const time = clockText(Math.floor(minutes / 60), minutes % 60);
        if (days === 0) {
            return time;
        }
        // Serial 1 is 1900-01-01 and 60 the leap day 1900 never had, so later serials count from 1899-12-30.
        const epoch = date1904 ? Date.UTC(1904, 0, 1) : Date.UTC(1899, 11, days < 60 ? 31 : 30);
        const day = new Date(epoch + days * 86400000);
        const dayText = `${pad2(day.getUTCMonth() + 1)}/${pad2(day.getUTCDate())}/${pad2(day.getUTCFullYear() % 100)}`;
        return minutes === 0 ? dayText : `${dayText} ${time}`;
    }

    // A number as a spreadsheet shows it in general format: no float noise, no needless exponent.
    function numberText(text) {
        const value = Number(text);
        if (text.trim() === '' || !Number.isFinite(value)) {
            return text;
        }
        return String(Number(value.toPrecision(15)));
    }

    function isoDateText(text) {
        const match = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}))?/.exec(text);
        if (!match) {
            return text;
        }
        const day = `${match[2]}/${match[3]}/${match[1].slice(2)}`;
        const minutes = match[4] === undefined ? 0 : Number(match[4]) * 60 + Number(match[5]);
        return minutes === 0 ? day : `${day} ${clockText(Math.floor(minutes / 60), minutes % 60)}`;
    }

    const CELL_VALUE = new RegExp(`<${XML_PREFIX}v(?:\\s[^>]*)?>([\\s\\S]*?)</${XML_PREFIX}v>`);
    const CELL_INLINE_STRING = new RegExp(`<${XML_PREFIX}is\\b[^>]*>([\\s\\S]*?)</${XML_PREFIX}is>`);

    // The text of one cell as the spreadsheet stored it. A formula is never run: its last result, which
    // the spreadsheet saved beside it, is the value.
    function cellText(attributes, content, context, column) {
        const type = attributes.t || 'n';
        const valueMatch = CELL_VALUE.exec(content);
        const value = valueMatch ? xmlText(valueMatch[1]) : '';
        switch (type) {
        case 's':
            return context.sharedStrings[Number(value)] ?? '';
        case 'inlineStr': {
            const item = CELL_INLINE_STRING.exec(content);
            return item ? stringItemText(item[1]) : value;
        }
        case 'str':
        case 'e':
            return value;
        case 'b':
            return value === '1' || value === 'true' ? 'TRUE' : value === '' ? '' : 'FALSE';
        case 'd':
            return isoDateText(value);
        default:
            if (value.trim() === '' || !Number.isFinite(Number(value))) {
                return value;
            }
            if (column === context.creditsColumn) {
                return Number(value).toFixed(2);
            }
            if (context.dateStyles[Number(attributes.s || 0)]) {
                return dateSerialText(Number(value), context.date1904);
            }
            return numberText(value);
        }
    }

    function columnIndex(reference) {
        const letters = /^[A-Za-z]+/.exec(reference || '');
        if (!letters) {
            return -1;
        }
        let index = 0;
        for (const ch of letters[0].toUpperCase()) {
            index = index * 26 + (ch.charCodeAt(0) - 64);
        }
        return index - 1;
    }

    // The part a relationship points to, as a name inside the archive.
    function resolvePartName(basePart, target) {
        if (target.startsWith('/')) {
            return target.slice(1);
        }
        const segments = basePart.split('/').slice(0, -1);
        for (const segment of target.split('/')) {
            if (segment === '..') {
                segments.pop();
            } else if (segment !== '.' && segment !== '') {
                segments.push(segment);
            }
        }
        return segments.join('/');
    }

    // The relationships of a part, from its .rels file: [{ id, type, target }] with targets resolved.
    async function partRelationships(archive, partName) {
        const slash = partName.lastIndexOf('/');
        const relsName = `${partName.slice(0, slash + 1)}_rels/${partName.slice(slash + 1)}.rels`;
        const rels = await readArchivePart(archive, relsName, 'relationships');
        if (!rels) {
            return [];
        }
        return [...elementsNamed(rels, 'Relationship')]
            .filter((relationship) => relationship.getAttribute('TargetMode') !== 'External')
            .map((relationship) => ({
                id: relationship.getAttribute('Id'),
                type: relationship.getAttribute('Type') || '',
                target: resolvePartName(partName, relationship.getAttribute('Target') || ''),
            }));
    }

    async function readArchiveText(archive, name) {
        const entry = archive.entries.get(name.toLowerCase());
        if (!entry) {
            return null;
        }
        return new TextDecoder('utf-8').decode(await readZipEntry(archive.bytes, entry, SPREADSHEET_MAX_PART_BYTES));
    }

    async function readArchivePart(archive, name, what) {
        const text = await readArchiveText(archive, name);
        return text === null ? null : parseWorkbookXml(text, what, archive.parseXml);
    }

    // The first worksheet of the workbook with what its cells need: the shared strings, the date styles
    // and the workbook's date system.
    async function openFirstWorksheet(archive) {
        const packageRels = await partRelationships(archive, '');
        const office = packageRels.find((relationship) => /\/officeDocument$/.test(relationship.type));
        const workbookName = office ? office.target : 'xl/workbook.xml';
        const workbook = await readArchivePart(archive, workbookName, 'workbook');
        if (!workbook) {
            throw new SpreadsheetImportError('❌ The workbook has no sheet to import');
        }
        const rels = await partRelationships(archive, workbookName);
        const byId = new Map(rels.map((relationship) => [relationship.id, relationship]));
        let sheet = null;
        for (const sheetElement of elementsNamed(workbook, 'sheet')) {
            const relationship = byId.get(relationshipId(sheetElement));
            if (relationship && /\/worksheet$/.test(relationship.type)) {
                sheet = await readArchiveText(archive, relationship.target);
                if (sheet !== null) {
                    break;
                }
            }
        }
        if (sheet === null) {
            throw new SpreadsheetImportError('❌ The workbook has no sheet to import');
        }
        const partOfType = (kind) => rels.find((item) => item.type.endsWith(`/${kind}`));
        const sharedPart = partOfType('sharedStrings');
        const sharedXml = sharedPart ? await readArchiveText(archive, sharedPart.target) : null;
        const stylesPart = partOfType('styles');
        const stylesDoc = stylesPart ? await readArchivePart(archive, stylesPart.target, 'styles') : null;
        const workbookPr = elementsNamed(workbook, 'workbookPr')[0];
        const date1904 = workbookPr ? /^(1|true)$/.test(workbookPr.getAttribute('date1904') || '') : false;
        return {
            sheet,
            context: {
                sharedStrings: sharedXml === null ? [] : sharedStringTexts(sharedXml),
                dateStyles: dateStyles(stylesDoc),
                date1904,
                creditsColumn: -1,
            },
        };
    }

    // The rows of the first sheet that hold any text: [{ number, cells }], cells by column, trimmed.
    // `parseXml` parses the small XML parts (see parseWorkbookXml).
    async function readFirstSheetRows(bytes, parseXml) {
        let archive;
        try {
            archive = { bytes, entries: readZipDirectory(bytes), parseXml };
            const { sheet, context } = await openFirstWorksheet(archive);
            return sheetRows(sheet, context);
        } catch (error) {
            if (error instanceof ZipFormatError) {
                console.warn('Spreadsheet import: not a readable zip archive:', error.message);
                throw new SpreadsheetImportError('❌ Not a valid .xlsx file: the zip archive is damaged or incomplete');
            }
            throw error;
        }
    }

    const SHEET_ROW = new RegExp(`<${XML_PREFIX}row\\b([^>]*?)(?:/>|>([\\s\\S]*?)</${XML_PREFIX}row>)`, 'g');
    const SHEET_CELL = new RegExp(`<${XML_PREFIX}c\\b([^>]*?)(?:/>|>([\\s\\S]*?)</${XML_PREFIX}c>)`, 'g');

    // Rows are read in sheet order. The header row decides which column is Credits before the data rows
    // are read, since a Credits number keeps two decimals.
    function sheetRows(sheetXml, context) {
        const rows = [];
        let rowNumber = 0;
        for (const rowMatch of sheetXml.matchAll(SHEET_ROW)) {
            rowNumber = Number(xmlAttributes(rowMatch[1]).r) || rowNumber + 1;
            const cells = [];
            let column = -1;
            for (const cellMatch of (rowMatch[2] || '').matchAll(SHEET_CELL)) {
                const attributes = xmlAttributes(cellMatch[1]);
                const reference = columnIndex(attributes.r);
                column = reference >= 0 ? reference : column + 1;
                cells[column] = cellText(attributes, cellMatch[2] || '', context, column).trim();
            }
            if (!cells.some((text) => text)) {
                continue;
            }
            if (rows.length === 0) {
                context.creditsColumn = cells.findIndex((text) => textOf(text).toLowerCase() === 'credits');
            } else if (rows.length > SPREADSHEET_MAX_ROWS) {
                throw new SpreadsheetImportError(
                    `❌ The sheet holds more than ${SPREADSHEET_MAX_ROWS.toLocaleString('en-US')} rows; nothing was imported`);
            }
            rows.push({ number: rowNumber, cells });
        }
        return rows;
    }

    // Course records from the sheet's rows: the first row names the columns, in any order and any case;
    // columns it does not name are ignored.
    function scheduleRecordsFromRows(rows, notes) {
        const [header, ...data] = rows;
        const known = SPREADSHEET_HEADER.map((name) => name.toLowerCase());
        const position = SPREADSHEET_HEADER.map(() => -1);
        header.cells.forEach((text, column) => {
            const index = known.indexOf(textOf(text).toLowerCase());
            if (index >= 0 && position[index] < 0) {
                position[index] = column;
            }
        });
        notes.push(`columns: ${SPREADSHEET_HEADER.map((name, i) => `${name}=${position[i] < 0 ? '-' : columnLetters(position[i])}`).join(' ')}`);
        const imported = [];
        for (const row of data) {
            const cells = position.map((column) => (column < 0 ? '' : textOf(row.cells[column])));
            const record = scheduleRecordFromCells(cells, row.number, notes);
            if (record) {
                imported.push(record);
            }
        }
        return imported;
    }

    return Object.freeze({
        SPREADSHEET_MIME, SpreadsheetImportError, workbookText, columnLetters, scheduleWorkbookParts,
        buildScheduleWorkbook, spreadsheetFileName, xmlText, sharedStringTexts, isDateFormatCode, dateSerialText,
        numberText, isoDateText, columnIndex, resolvePartName, readFirstSheetRows, sheetRows,
        scheduleRecordsFromRows,
    });
})();
if (typeof module === 'object') module.exports = Workbook;
