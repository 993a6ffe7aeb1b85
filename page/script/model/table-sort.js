// The sort order of a sortable table (the teaching load, room use): reading a stored order, the next order after a click, and its stored text.
/* global Texts */
const TableSort = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');

    // The order rules of a table whose columns are `columns` and whose order is `defaultSort` to begin with.
    function create(columns, defaultSort) {
        // Any value as an order the table knows: an unknown column is the default one.
        function knownSort(sort) {
            const column = sort && columns.includes(sort.column) ? sort.column : defaultSort.column;
            const direction = sort && sort.direction === 'descending' ? 'descending' : 'ascending';
            return { column, direction };
        }

        // Clicking a column sorts by it, from the smallest; clicking it again reverses the order.
        function nextSort(sort, column) {
            const current = knownSort(sort);
            if (current.column !== column) return { column: knownSort({ column }).column, direction: 'ascending' };
            return { column, direction: current.direction === 'ascending' ? 'descending' : 'ascending' };
        }

        // The stored sort as its JSON text; anything unreadable is the default order.
        function readStoredSort(text) {
            try {
                const value = JSON.parse(textOf(text));
                if (value && typeof value === 'object') return knownSort(value);
            } catch {
                // An unreadable value is the default order.
            }
            return { ...defaultSort };
        }

        function storedSortText(sort) {
            return JSON.stringify(knownSort(sort));
        }

        return Object.freeze({ knownSort, nextSort, readStoredSort, storedSortText });
    }

    return Object.freeze({ create });
})();
if (typeof module === 'object') module.exports = TableSort;
