// Text helpers every model module shares: a field as text, code-unit order, two-digit fields, plural words.
const Texts = (() => {
    // A missing field reads as empty text; anything else as its string form.
    function textOf(value) {
        return value === undefined || value === null ? '' : String(value);
    }

    // Plain code-unit order (capitals before small letters), no locale rules.
    function compareCodeUnits(a, b) {
        return a < b ? -1 : a > b ? 1 : 0;
    }

    // 7 -> "07": two-digit fields of dates and clock times.
    function pad2(number) {
        return String(number).padStart(2, '0');
    }

    // "course" for one (and for none), "courses" for more.
    function plural(count, word) {
        return count > 1 ? `${word}s` : word;
    }

    return Object.freeze({ textOf, compareCodeUnits, pad2, plural });
})();
if (typeof module === 'object') module.exports = Texts;
