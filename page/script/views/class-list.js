// Class list: one card per shown instructor with that instructor's classes, in data order.
/* global Clock, Dom, Filters, ICalendarExport, LongList, PageState, Records, Tabs, TeachingLoadView, Texts */
const ClassList = (() => {
    const { textOf, plural } = Texts;
    const { buildElement } = Dom;

    // The tab: the teaching load table over the instructor cards.
    function generatePlanningMode() {
        TeachingLoadView.renderMain();
        renderCards();
    }

    Tabs.register('planning-mode', generatePlanningMode);
    // A filter change redraws the list while it shows.
    Filters.whenApplied(() => {
        if (PageState.activeTab === 'planning-mode') generatePlanningMode();
    });

    function renderCards() {
        const shown = Filters.viewCourses();
        const names = Records.distinctInstructors(shown);
        const container = document.getElementById('planningModeContent');

        if (names.length === 0) {
            LongList.cancel(container);
            container.replaceChildren(buildElement('div', {
                className: 'no-conflicts',
                text: '📋 No instructors selected. Use the instructor filter above to select instructors to view their schedules.',
            }));
            return;
        }

        const byInstructor = new Map(names.map((name) => [name, []]));
        for (const course of shown) {
            const list = byInstructor.get(textOf(course.instructor));
            if (list) list.push(course);
        }

        // The page's own records never change, so a card is named by its instructor and the subjects shown.
        const subjects = [...PageState.selectedSubjects].join('\n');
        LongList.render(container, {
            entries: [...byInstructor].map(([name, taught]) => ({
                key: `${name}\n\n${subjects}`,
                weight: taught.length,
                build: () => instructorScheduleCard(name, taught),
                text: () => cardText(name, taught),
            })),
        });
    }

    function courseLines(course) {
        return [
            [['CRN:', course.crn], ['Time:', (course.time || {}).raw], ['Days:', Clock.expandDays(course.days)]],
            [['Location:', `${textOf(course.building)} ${textOf(course.room)}`], ['Credits:', course.credits]],
        ];
    }

    // The words of an instructor's card, for the browser's find while the card is not built.
    function cardText(name, taught) {
        return [`${name} (${taught.length} ${plural(taught.length, 'course')})`, ...taught.map((course) =>
            `${textOf(course.course_number)} - ${textOf(course.title)}\n${Dom.labelledLinesText(courseLines(course))}`)].join('\n');
    }

    function instructorScheduleCard(name, taught) {
        const color = PageState.instructorColor(name);
        return buildElement('div', { className: 'instructor-schedule' },
            buildElement('div', { className: 'instructor-schedule-header' },
                buildElement('span', {
                    className: 'instructor-color-indicator instructor-color-indicator-large',
                    style: { background: color },
                }),
                buildElement('span', { text: `${name} (${taught.length} ${plural(taught.length, 'course')})` })),
            TeachingLoadView.loadLineElement(taught, name),
            buildElement('div', { className: 'instructor-schedule-courses' }, taught.map((course) =>
                buildElement('div', { className: 'schedule-course-item', style: { borderLeftColor: color } },
                    buildElement('div', {
                        className: 'schedule-course-title',
                        text: `${textOf(course.course_number)} - ${textOf(course.title)}`,
                    }),
                    buildElement('div', { className: 'schedule-course-details' }, Dom.labelledLines(courseLines(course)))))),
            instructorIcsButton(name));
    }

    // Placed over the card's header rather than in it, so the header keeps reading "Name (n courses)".
    function instructorIcsButton(name) {
        const label = `Export ${name}'s classes as .ics`;
        return Dom.button('instructor-ics-btn', '📅 .ics', () => ICalendarExport.exportInstructorICalendar(name),
            { 'aria-label': label, title: label });
    }

    return Object.freeze({ generatePlanningMode });
})();
