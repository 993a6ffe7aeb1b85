// Part-of-term sections on the week grids: the page's main date range, and the sign, tooltip row and words of a block whose record meets on other dates.
/* global Dom, TermDates, Texts */
const PartOfTerm = (() => {
    const { textOf } = Texts;
    const TOOLTIP_LABEL = 'Dates:';

    // The page's own records never change, so their main range is read once, when first asked for.
    let main;

    function mainRange() {
        if (main === undefined) main = TermDates.mainRange(courses);
        return main;
    }

    function isPartOfTerm(course) {
        return TermDates.isPartOfTerm(course, mainRange());
    }

    let signTemplate = null;

    // Marks a block of a part-of-term record: the class, and a sign in its corner (a shape, so the mark
    // does not rest on colour and survives print).
    function markBlock(block, course) {
        if (!isPartOfTerm(course)) return;
        signTemplate ??= Dom.buildElement('span', { className: 'part-term-sign', text: '◐', attrs: { 'aria-hidden': 'true' } });
        block.classList.add('part-term');
        block.appendChild(signTemplate.cloneNode(true));
    }

    // The tooltip rows' labels and values with the dates row added for a part-of-term record.
    function tooltipRows(course, labels, values) {
        return isPartOfTerm(course) ? [[...labels, TOOLTIP_LABEL], [...values, course.dates]] : [labels, values];
    }

    // "Dates: 03/16/26 - 04/27/26", the words a block's accessible name adds.
    function spokenDates(course) {
        return `${TOOLTIP_LABEL} ${textOf(course.dates)}`;
    }

    let anyInPage;

    // The legend's line on the sign, when the page has part-of-term records.
    function legendNote() {
        const range = mainRange();
        anyInPage ??= courses.some(isPartOfTerm);
        if (!anyInPage) return null;
        return Dom.buildElement('div', { className: 'legend-part-term-note' },
            Dom.buildElement('span', { className: 'part-term-sign legend-sign', text: '◐', attrs: { 'aria-hidden': 'true' } }),
            ` Part of term: the section meets on other dates than the term's ${range.text}; its tooltip gives them.`);
    }

    return Object.freeze({ isPartOfTerm, markBlock, tooltipRows, spokenDates, legendNote });
})();
