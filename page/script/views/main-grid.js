// Main week grid: its hour column and course blocks (through the shared week grid), counters, course details dialog.
/* global Clock, Dialogs, InstructorConflictReport, PageState, PartOfTerm, Records, RoomConflictReport */
/* global Texts, WeekGrid, WeekLayout */
const MainGrid = (() => {
    const { textOf } = Texts;
    const BLOCK_TOOLTIP_LABELS = ['Course:', 'Instructor:', 'Time:', 'Location:', 'CRN:'];

    // The day index of the page's own records, built at the first drawing.
    let ownIndex = null;

    const grid = WeekGrid.create({
        timeColumnId: 'timeColumn',
        columnPrefix: '',
        hourLines: true,
        renderBlock: (...args) => renderCourseBlock(...args),
        open: (course) => showModal(course),
        blockMarks: (course) => [RoomConflictReport.isMarked(course), InstructorConflictReport.isMarked(course),
            changeMark(course)],
        // A "+N more" block carries the marks of any course it stands for.
        moreMarks: (hidden) => [
            hidden.some(RoomConflictReport.isMarked) && 'conflict-indicator',
            hidden.some(InstructorConflictReport.isMarked) && 'instructor-conflict-indicator',
        ].filter(Boolean),
        // The page's own records never change, so a block's record needs no key of its own, and their
        // meetings are spread over the days and sorted once for every filter to take its part of.
        recordKey: () => '',
        dayIndex: () => {
            ownIndex ??= WeekLayout.dayIndex(courses);
            return ownIndex;
        },
    });

    const changeMark = (course) => PageState.changeMark(course, 'main');

    // The marks follow the comparison in place; a block's mark follows the working-list record it matches.
    PageState.subscribe('changes', () => grid.remarkChanges(changeMark));
    PageState.subscribe('workingList', () => {
        if (PageState.showChangeMarks) grid.remarkChanges(changeMark);
    });

    // The hours follow the page's own courses, which never change, so filtering keeps them.
    function createTimeSlots() {
        grid.drawHours(WeekLayout.hoursFor(courses));
    }

    function renderCourses() {
        document.getElementById('totalCourses').textContent = String(courses.length);
        document.getElementById('totalInstructors').textContent = String(Records.distinctInstructors(courses).length);
        draw(courses);
    }

    // How many "+N more" blocks the last drawing holds (the printed legend explains them).
    let moreBlocks = 0;

    // The conflict marks are looked up once per drawing instead of once per block.
    function draw(list) {
        RoomConflictReport.withMarks(() => {
            moreBlocks = grid.drawBlocks(list);
        });
    }

    function clear() {
        draw([]);
    }

    function mainBlockTooltip(course) {
        const time = course.time || {};
        return WeekGrid.tooltipElement(...PartOfTerm.tooltipRows(course, BLOCK_TOOLTIP_LABELS, [
            course.course_number,
            course.instructor,
            time.raw,
            `${textOf(course.building)} ${textOf(course.room)}`,
            course.crn,
        ]));
    }

    function renderCourseBlock(course, fragment, topPosition, height, column, widthPercent, span = 1) {
        const block = WeekGrid.courseBlockElement(course, topPosition, height, column, widthPercent, span);
        if (RoomConflictReport.isMarked(course)) block.classList.add('conflict-indicator');
        if (InstructorConflictReport.isMarked(course)) block.classList.add('instructor-conflict-indicator');
        WeekGrid.markChange(block, changeMark(course));
        PartOfTerm.markBlock(block, course);
        WeekGrid.appendCourseBlock(fragment, block, course, () => mainBlockTooltip(course));
    }

    function showModal(course) {
        const status = textOf(course.status);
        const badge = document.getElementById('statusBadge');
        badge.className = `status-badge ${status === 'OPEN' ? 'status-open' : 'status-closed'}`;
        badge.textContent = status;
        const time = course.time || {};
        const fields = {
            modalCourseNumber: course.course_number,
            modalCourseName: course.title,
            modalCRN: course.crn,
            modalInstructor: course.instructor,
            modalTime: time.raw,
            modalDays: Clock.expandDays(course.days),
            modalBuilding: course.building,
            modalRoom: course.room,
            modalCredits: course.credits,
            modalDates: course.dates,
        };
        for (const [id, value] of Object.entries(fields)) {
            document.getElementById(id).textContent = textOf(value);
        }
        Dialogs.show('modal');
    }

    function closeModal() {
        Dialogs.hide('modal');
    }

    Dialogs.register('modal', closeModal);

    return Object.freeze({
        createTimeSlots, renderCourses, draw, clear, renderCourseBlock, showModal, closeModal,
        moreBlocksShown: () => moreBlocks,
    });
})();
