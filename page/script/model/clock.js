// Clock times and weekdays: clock text to minutes and back, a record's minutes, and the one weekday table every day map comes from.
/* global BucketMemo, Texts */
const Clock = (() => {
    const { textOf, pad2 } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { perText } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');

    // The five teaching days in week order: the letter a record's days use, the grid's column id, the
    // name shown, the iCalendar day code and the weekday number of Date.getUTCDay.
    const WEEKDAYS = Object.freeze([
        { letter: 'M', id: 'monday', name: 'Monday', ics: 'MO', number: 1 },
        { letter: 'T', id: 'tuesday', name: 'Tuesday', ics: 'TU', number: 2 },
        { letter: 'W', id: 'wednesday', name: 'Wednesday', ics: 'WE', number: 3 },
        { letter: 'R', id: 'thursday', name: 'Thursday', ics: 'TH', number: 4 },
        { letter: 'F', id: 'friday', name: 'Friday', ics: 'FR', number: 5 },
    ].map((day) => Object.freeze(day)));

    const byLetter = (field) => Object.freeze(Object.fromEntries(WEEKDAYS.map((day) => [day.letter, day[field]])));
    // "MTWRF": a weekday's place in it is its bit in a day mask.
    const DAY_LETTERS = WEEKDAYS.map((day) => day.letter).join('');
    const DAY_IDS = Object.freeze(WEEKDAYS.map((day) => day.id));
    const DAY_ID_OF_LETTER = byLetter('id');
    const DAY_NAME_OF_LETTER = byLetter('name');
    const ICS_CODE_OF_LETTER = byLetter('ics');
    const WEEKDAY_NUMBER_OF_LETTER = byLetter('number');

    function isDayLetter(letter) {
        return Object.hasOwn(DAY_ID_OF_LETTER, letter);
    }

    // The letter of a column id ("wednesday" -> "W"), or null.
    function letterOfDayId(id) {
        const day = WEEKDAYS.find((weekday) => weekday.id === id);
        return day ? day.letter : null;
    }

    // "MW" -> "Monday, Wednesday"; a letter outside the five gives an empty item.
    function expandDays(days) {
        return [...textOf(days)].map((letter) => (isDayLetter(letter) ? DAY_NAME_OF_LETTER[letter] : '')).join(', ');
    }

    const CLOCK_TIME_PATTERN = /(\d{1,2}):(\d{2})(AM|PM)/;

    // The first clock time anywhere in the text ("02:20PM" -> 860); an unreadable text is midnight, with
    // a console note.
    function timeToMinutes(timeStr) {
        const match = CLOCK_TIME_PATTERN.exec(textOf(timeStr));
        if (!match) {
            console.warn(`Unreadable clock time, taken as midnight: "${textOf(timeStr)}"`);
            return 0;
        }
        let hours = Number(match[1]);
        const minutes = Number(match[2]);
        if (match[3] === 'PM' && hours !== 12) hours += 12;
        if (match[3] === 'AM' && hours === 12) hours = 0;
        return hours * 60 + minutes;
    }

    function holdsClockTime(text) {
        return CLOCK_TIME_PATTERN.test(textOf(text));
    }

    // Minutes after midnight of a clock text, or null when it holds no clock time.
    function readableMinutes(text) {
        if (typeof text === 'string') return readableMinutesOfText(text);
        return holdsClockTime(text) ? timeToMinutes(text) : null;
    }

    // The clock texts of a campus's records are a few hundred: each is read once.
    const readableMinutesOfText = perText((text) => (holdsClockTime(text) ? timeToMinutes(text) : null));

    // A record's minutes: an unreadable text is read again each time, so it gets its console note each time.
    const minutesOf = (text) => readableMinutes(text) ?? timeToMinutes(text);

    // Start and end minutes of a record, parsed once and kept with the time texts they came from, so
    // every grid, filter and conflict pass reads numbers; a record whose times change is parsed again.
    const parsedCourseTimes = new WeakMap();

    function courseMinutes(course) {
        const time = course.time || {};
        const cached = parsedCourseTimes.get(course);
        if (cached && cached.startText === time.start && cached.endText === time.end) return cached;
        const parsed = {
            startText: time.start,
            endText: time.end,
            start: minutesOf(time.start),
            end: minutesOf(time.end),
        };
        parsedCourseTimes.set(course, parsed);
        return parsed;
    }

    // Clock text the way the schedule writes it, such as 09:30AM; hour 0 is 12AM.
    function clockText(hours, minutes) {
        const hour12 = hours % 12 === 0 ? 12 : hours % 12;
        return `${pad2(hour12)}:${pad2(minutes)}${hours < 12 ? 'AM' : 'PM'}`;
    }

    // Clock text of the editor's time pickers, which run from hour 9 to 21 (hour 0 would be "00").
    function pickerTimeText(hour, minute) {
        const hour12 = hour > 12 ? hour - 12 : hour;
        return String(hour12).padStart(2, '0') + ':' + String(minute).padStart(2, '0') + (hour >= 12 ? 'PM' : 'AM');
    }

    // The pickers write hours with two digits; listings and imports may write "9:05AM" for "09:05AM".
    function pickerTime(value) {
        const text = textOf(value);
        return /^\d:\d\d[AP]M$/.test(text) ? `0${text}` : text;
    }

    // The weekdays of a day text as a mask over DAY_LETTERS; other letters and repeats count nothing.
    function dayMask(days) {
        let mask = 0;
        for (const letter of textOf(days)) {
            const day = DAY_LETTERS.indexOf(letter);
            if (day >= 0) mask |= 1 << day;
        }
        return mask;
    }

    // 0 -> "12:00 AM", 9 -> "9:00 AM", 12 -> "12:00 PM", 13 -> "1:00 PM"
    function hourLabel(hour) {
        const clockHour = hour % 12 === 0 ? 12 : hour % 12;
        return `${clockHour}:00 ${hour >= 12 ? 'PM' : 'AM'}`;
    }

    // "09:05AM" -> "9:05 AM"; text without a clock time stays as it is.
    function spokenClockTime(text) {
        const match = CLOCK_TIME_PATTERN.exec(textOf(text));
        return match ? `${Number(match[1])}:${match[2]} ${match[3]}` : textOf(text);
    }

    return Object.freeze({
        WEEKDAYS, DAY_LETTERS, DAY_IDS, DAY_ID_OF_LETTER, ICS_CODE_OF_LETTER, WEEKDAY_NUMBER_OF_LETTER,
        CLOCK_TIME_PATTERN, isDayLetter, letterOfDayId, expandDays, timeToMinutes, readableMinutes, courseMinutes, dayMask,
        clockText, pickerTimeText, pickerTime, hourLabel, spokenClockTime,
    });
})();
if (typeof module === 'object') module.exports = Clock;
