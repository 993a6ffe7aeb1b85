// The week grids' layout: meetings spread over the weekdays, clusters of overlapping meetings in columns, and the "+N more" places of a crowded cluster.
/* global Clock, Texts */
const WeekLayout = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { DAY_IDS, DAY_ID_OF_LETTER, isDayLetter, courseMinutes, readableMinutes } =
        typeof Clock === 'object' ? Clock : require('./clock.js');

    // The labelled hours a grid shows at least: from 9:00 AM to the hour slot reaching 10:00 PM.
    const DEFAULT_HOURS = Object.freeze({ first: 9, last: 21 });

    // A cluster of up to this many columns is drawn whole. A wider one draws its first SHOWN_OF_CROWDED
    // columns at 1/MOST_SIDE_BY_SIDE of the day each and, in the last place, "+N more" blocks standing
    // for the meetings of every further column: past about twelve, blocks are too narrow to read.
    const MOST_SIDE_BY_SIDE = 12;
    const SHOWN_OF_CROWDED = MOST_SIDE_BY_SIDE - 1;

    // Spreads records over the weekday columns in list order; a letter without a weekday is skipped
    // and a repeated letter repeats the meeting. Minutes are read once per record.
    function meetingsByDay(list) {
        const days = {};
        for (const day of DAY_IDS) days[day] = [];
        for (const course of list) {
            const letters = textOf(course.days);
            let meeting = null;
            for (const letter of letters) {
                if (!isDayLetter(letter)) continue;
                if (!meeting) {
                    const minutes = courseMinutes(course);
                    meeting = { course, start: minutes.start, end: minutes.end };
                }
                days[DAY_ID_OF_LETTER[letter]].push(meeting);
            }
        }
        return days;
    }

    // An index of a list that does not change (the page's own records): its meetings by weekday, each day's
    // in start order with equal starts in list order, and each record's place in the list. Built once, it
    // gives the meetings of any part of the list, taken in the list's order, already spread and sorted.
    function dayIndex(base) {
        const days = meetingsByDay(base);
        for (const day of DAY_IDS) days[day] = byStart(days[day]);
        return { base, length: base.length, places: new Map(base.map((course, place) => [course, place])), days };
    }

    // The meetings of `list` by weekday in start order, from the index, or null when `list` is no part of the
    // index's list in its order (a record of its own, one twice, another order) or that list has changed
    // length since: the caller then spreads and sorts the list itself.
    function meetingsFromIndex(index, list) {
        if (index.base.length !== index.length) return null;
        let last = -1;
        for (const course of list) {
            const place = index.places.get(course);
            if (place === undefined || place <= last) return null;
            last = place;
        }
        if (list.length === index.length) return index.days;
        const shown = new Set(list);
        const days = {};
        for (const day of DAY_IDS) days[day] = index.days[day].filter((meeting) => shown.has(meeting.course));
        return days;
    }

    // Array sort is stable: equal starts keep their list order.
    const byStart = (meetings) => meetings.slice().sort((a, b) => a.start - b.start);

    // A meeting whose end is not after its start takes up no time; for placing, it ends where it starts.
    const endOf = (meeting) => Math.max(meeting.start, meeting.end);

    // A binary min-heap of entries ordered by a number `rank` (a column's end, or its index), each entry
    // carrying a `value` (the column). Parallel arrays and plain swaps: the grid places thousands of
    // meetings per drawing.
    function minHeap() {
        const ranks = [];
        const values = [];
        const swap = (i, j) => {
            const rank = ranks[i];
            ranks[i] = ranks[j];
            ranks[j] = rank;
            const value = values[i];
            values[i] = values[j];
            values[j] = value;
        };
        return {
            get size() { return ranks.length; },
            topRank: () => ranks[0],
            push(rank, value) {
                ranks.push(rank);
                values.push(value);
                for (let at = ranks.length - 1; at > 0;) {
                    const parent = (at - 1) >> 1;
                    if (ranks[parent] <= ranks[at]) break;
                    swap(at, parent);
                    at = parent;
                }
            },
            // Takes the entry of the least rank out and gives its value.
            pop() {
                const top = values[0];
                const lastRank = ranks.pop();
                const lastValue = values.pop();
                if (ranks.length > 0) {
                    ranks[0] = lastRank;
                    values[0] = lastValue;
                    for (let at = 0; ;) {
                        const left = 2 * at + 1;
                        let least = at;
                        if (left < ranks.length && ranks[left] < ranks[least]) least = left;
                        if (left + 1 < ranks.length && ranks[left + 1] < ranks[least]) least = left + 1;
                        if (least === at) break;
                        swap(at, least);
                        at = least;
                    }
                }
                return top;
            },
        };
    }

    // The clusters of one day: meetings that overlap directly or through a chain of overlaps (strictly:
    // touching is not overlapping). In start order, equal starts in list order, each meeting takes the
    // leftmost column no placed meeting of its cluster still occupies at its start, so a cluster has as
    // many columns as meetings run at its busiest moment. Gives [{ columns, placed: [{ meeting, column }] }]
    // in start order; each column's meetings follow each other in time. Runs in n log n.
    // `inStartOrder` tells that the meetings come sorted so already (from a day index).
    function clustersOfDay(meetings, inStartOrder = false) {
        const sorted = inStartOrder ? meetings : byStart(meetings);
        const clusters = [];
        // The columns in use, by the end of their last meeting, and the free ones, by index.
        const running = minHeap();
        let free = minHeap();
        let cluster = null;
        for (const meeting of sorted) {
            while (running.size > 0 && running.topRank() <= meeting.start) {
                const column = running.pop();
                free.push(column, column);
            }
            if (running.size === 0) {
                cluster = { columns: 0, placed: [] };
                clusters.push(cluster);
                free = minHeap();
            }
            const column = free.size > 0 ? free.pop() : cluster.columns++;
            cluster.placed.push({ meeting, column });
            running.push(endOf(meeting), column);
        }
        return clusters;
    }

    // The first item of a column's meetings (in time order, none overlapping) that ends after `start`,
    // by binary search; whether it begins before `end` tells whether the column is busy in between.
    function busyBetween(column, start, end) {
        let low = 0;
        let high = column.length;
        while (low < high) {
            const middle = (low + high) >> 1;
            if (column[middle].end <= start) low = middle + 1;
            else high = middle;
        }
        return low < column.length && column[low].start < end;
    }

    // What a grid draws of one cluster. `shown`: the meetings drawn as blocks, each with its column, its
    // share of the day's width (percent) and its span, 1 plus the free columns to its right while it runs,
    // so a block widens over room nobody uses. `more`: the "+N more" places of a cluster wider than
    // MOST_SIDE_BY_SIDE columns, one per run of hidden meetings overlapping in a chain, each with its
    // `hidden` meetings in start order, column, share and the span of time from the run's earliest start
    // to its latest end. `columns`: the columns drawn side by side.
    function placeCluster({ columns, placed }) {
        const crowded = columns > MOST_SIDE_BY_SIDE;
        const drawnColumns = crowded ? MOST_SIDE_BY_SIDE : columns;
        const share = 100 / drawnColumns;
        // What each drawn column holds over time ({ start, end }, in time order); in a crowded cluster the
        // last one holds the runs of the hidden meetings.
        const occupied = Array.from({ length: drawnColumns }, () => []);
        const shown = [];
        const more = [];
        for (const { meeting, column } of placed) {
            if (crowded && column >= SHOWN_OF_CROWDED) {
                const run = more[more.length - 1];
                if (run && meeting.start < run.end) {
                    run.hidden.push(meeting);
                    run.end = Math.max(run.end, endOf(meeting));
                } else {
                    more.push({ hidden: [meeting], column: SHOWN_OF_CROWDED, share, start: meeting.start, end: endOf(meeting) });
                }
                continue;
            }
            shown.push({ meeting, column, share, span: 1 });
            occupied[column].push({ start: meeting.start, end: endOf(meeting) });
        }
        for (const run of more) occupied[SHOWN_OF_CROWDED].push({ start: run.start, end: run.end });
        for (const block of shown) {
            const { start } = block.meeting;
            const end = endOf(block.meeting);
            for (let next = block.column + 1; next < drawnColumns && !busyBetween(occupied[next], start, end); next++) {
                block.span++;
            }
        }
        return { columns: drawnColumns, shown, more };
    }

    // The placed clusters of one day's meetings (see clustersOfDay and placeCluster).
    function layoutDay(meetings, inStartOrder = false) {
        return clustersOfDay(meetings, inStartOrder).map(placeCluster);
    }

    function holdsDayLetter(text) {
        for (let at = 0; at < text.length; at++) {
            if (isDayLetter(text[at])) return true;
        }
        return false;
    }

    // The labelled hours ({ first, last }) a grid needs for the list: from the whole hour at or before the
    // earliest start to the last hour slot reaching the whole hour at or after the latest end, never narrower
    // than the default hours and never beyond the day. Only meetings on a weekday with readable times count,
    // so an unreadable time (taken as midnight) does not stretch the grid.
    function hoursFor(list) {
        let first = DEFAULT_HOURS.first;
        let end = DEFAULT_HOURS.last + 1;
        for (const course of list) {
            if (!holdsDayLetter(textOf(course.days))) continue;
            const time = course.time || {};
            const start = readableMinutes(time.start);
            const finish = readableMinutes(time.end);
            if (start !== null) first = Math.min(first, Math.floor(start / 60));
            if (finish !== null) end = Math.max(end, Math.ceil(finish / 60));
        }
        return { first: Math.max(first, 0), last: Math.min(end, 24) - 1 };
    }

    // The values of `positions` (old places of blocks in drawing order; -1 for none) forming its longest
    // strictly increasing subsequence, as a set: the blocks a redraw can leave where they stand. Patience
    // sorting with back links, n log n.
    function longestIncreasingRun(positions) {
        const tails = [];
        const previous = new Int32Array(positions.length).fill(-1);
        positions.forEach((value, at) => {
            if (value < 0) return;
            let low = 0;
            let high = tails.length;
            while (low < high) {
                const middle = (low + high) >> 1;
                if (positions[tails[middle]] < value) low = middle + 1;
                else high = middle;
            }
            if (low > 0) previous[at] = tails[low - 1];
            tails[low] = at;
        });
        const kept = new Set();
        for (let at = tails.length ? tails[tails.length - 1] : -1; at >= 0; at = previous[at]) kept.add(positions[at]);
        return kept;
    }

    // "9:00 AM" for 540 minutes after midnight.
    function spokenMinutes(minutes) {
        const hours = Math.floor(minutes / 60);
        const clockHour = hours % 12 === 0 ? 12 : hours % 12;
        return `${clockHour}:${String(minutes % 60).padStart(2, '0')} ${hours % 24 >= 12 ? 'PM' : 'AM'}`;
    }

    // The words of a "+N more" block: its text, and its tooltip and accessible name.
    function moreWords(more) {
        const count = more.hidden.length;
        return {
            text: `+${count} more`,
            label: `${count} more ${count === 1 ? 'course' : 'courses'} from ${spokenMinutes(more.start)} to ${spokenMinutes(more.end)}`,
        };
    }

    return Object.freeze({
        MOST_SIDE_BY_SIDE, SHOWN_OF_CROWDED, DEFAULT_HOURS, meetingsByDay, dayIndex, meetingsFromIndex, clustersOfDay, placeCluster, layoutDay, hoursFor,
        longestIncreasingRun, spokenMinutes, moreWords,
    });
})();
if (typeof module === 'object') module.exports = WeekLayout;
