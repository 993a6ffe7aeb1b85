// iCalendar downloads: the main grid's courses or one instructor's classes as an .ics file, with a toast on what was left out.
/* global Clock, Downloads, Filters, ICalendar, PageState, Texts, Toast */
const ICalendarExport = (() => {
    function exportICalendar(list, options = {}) {
        const { text, events, leftOut } = ICalendar.buildICalendar(list, { ...options, title: document.title });
        const skipped = leftOut.days + leftOut.times + leftOut.dates;
        if (events === 0) {
            Toast.show(skipped > 0 ? `📅 Nothing to export: ${ICalendar.icsLeftOutText(leftOut)}` : '📅 No courses to export', 'error');
            return;
        }
        const name = ICalendar.icsFileName(document.title, Downloads.fileDate());
        Downloads.file(text, name, 'text/calendar;charset=utf-8');
        const exported = `📅 Exported ${events} ${Texts.plural(events, 'course')} to ${name}`;
        if (skipped > 0) {
            Toast.show(`${exported}; ${ICalendar.icsLeftOutText(leftOut)}`, 'info');
        } else {
            Toast.show(exported, 'success');
        }
    }

    // The courses the main grid shows: its level and instructor filters, and in the single-day view only
    // that day's meetings.
    function exportMainGridICalendar() {
        const day = PageState.selectedDay;
        const onlyLetter = day ? Clock.letterOfDayId(day) : null;
        exportICalendar(Filters.mainGridCourses(), { onlyLetter });
    }

    function exportInstructorICalendar(name) {
        exportICalendar(courses.filter((course) => Texts.textOf(course.instructor) === name));
    }

    return Object.freeze({ exportMainGridICalendar, exportInstructorICalendar });
})();
