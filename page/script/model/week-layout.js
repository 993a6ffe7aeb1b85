// The week grids' layout: meetings spread over the weekdays, side-by-side groups, and the "+N more" place of a crowded group.
const WeekLayout = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { DAY_IDS, DAY_ID_OF_LETTER, isDayLetter, courseMinutes } = typeof Clock === 'object' ? Clock : require('./clock.js');

    // A group of up to this many meetings is drawn whole, each at 1/n of the day's width. A larger one
    // is drawn as its first SHOWN_OF_CROWDED meetings at 1/MOST_SIDE_BY_SIDE each and, in the last
    // place, a "+N more" block standing for the rest: past about twelve, blocks are too narrow to read.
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

    // The side-by-side groups of one day, each a list of meetings in slot order. Each not yet placed
    // meeting, in start order, anchors a group of the later unplaced meetings that overlap the anchor
    // itself (strictly: touching is not overlapping), anchor leftmost. Members are not compared with
    // each other, so a meeting overlapping only a member waits for a later anchor. Every meeting is in
    // exactly one group.
    function groupsOfDay(meetings) {
        // Array sort is stable: equal starts keep their list order.
        const sorted = meetings.slice().sort((a, b) => a.start - b.start);
        const placed = new Array(sorted.length).fill(false);
        const groups = [];
        for (let i = 0; i < sorted.length; i++) {
            if (placed[i]) continue;
            const anchor = sorted[i];
            const group = [anchor];
            for (let j = i + 1; j < sorted.length; j++) {
                const other = sorted[j];
                // Later starts only grow, so none from here on can start before the anchor ends.
                if (other.start >= anchor.end) break;
                if (!placed[j] && anchor.start < other.end) {
                    group.push(other);
                    placed[j] = true;
                }
            }
            placed[i] = true;
            groups.push(group);
        }
        return groups;
    }

    // What a grid draws of one group: `shown`, the meetings drawn as blocks with their slot and share of
    // the width (percent), and `more`, null or the "+N more" place of a crowded group: its `hidden`
    // meetings in group order, slot, share, and the span from the group's earliest start to its latest end.
    function placeGroup(group) {
        if (group.length <= MOST_SIDE_BY_SIDE) {
            const share = 100 / group.length;
            return { shown: group.map((meeting, slot) => ({ meeting, slot, share })), more: null };
        }
        const share = 100 / MOST_SIDE_BY_SIDE;
        let start = Infinity;
        let end = -Infinity;
        for (const meeting of group) {
            start = Math.min(start, meeting.start);
            end = Math.max(end, meeting.end);
        }
        return {
            shown: group.slice(0, SHOWN_OF_CROWDED).map((meeting, slot) => ({ meeting, slot, share })),
            more: { hidden: group.slice(SHOWN_OF_CROWDED), slot: SHOWN_OF_CROWDED, share, start, end },
        };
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
        MOST_SIDE_BY_SIDE, SHOWN_OF_CROWDED, meetingsByDay, groupsOfDay, placeGroup, spokenMinutes, moreWords,
    });
})();
if (typeof module === 'object') module.exports = WeekLayout;
