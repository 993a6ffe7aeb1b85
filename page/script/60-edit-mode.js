// Edit mode: the working list's own week calendar, its room, level and instructor filters with their status line, and the change count.

// The room as the edit filter names it: building and room exactly as stored, not normalised.
function editRoomDisplayText(course) {
    return textOf(course.building) + ' ' + textOf(course.room);
}

function initializeEditMode() {
    populateTimePickers();
    populateInstructorDatalist();
    populateEditInstructorFilter();
    populateEditRoomDropdown();
    renderEditCalendar();
    displayEditModeConflicts();
    updateEditCount();
}

const editInstructorMenu = createInstructorMenu({
    listId: 'editInstructorList',
    idPrefix: 'edit-instructor-',
    captionId: 'editInstructorBtnText',
    names: () => distinctInstructors(editedCourses),
    selection: () => editSelectedInstructors,
    setSelection: (selection) => { editSelectedInstructors = selection; },
    onToggle: (name) => toggleEditInstructorSelection(name),
    onChange: () => applyEditFilters(),
});

function populateEditInstructorFilter() {
    editInstructorMenu.populate((name) => {
        // Names that only the working list has get a colour for the rest of the page's life.
        if (!(name in instructorColors)) {
            instructorColors[name] = `hsl(${Math.floor(Math.random() * 360)}, 70%, 60%)`;
        }
    });
}

function toggleEditInstructorSelection(instructor) {
    editInstructorMenu.toggle(instructor);
}

function selectAllEditInstructors() {
    editInstructorMenu.selectAll();
}

function clearAllEditInstructors() {
    editInstructorMenu.clearAll();
}

function updateEditInstructorButtonText() {
    editInstructorMenu.updateCaption();
}

function toggleEditDropdown(id) {
    const menu = document.getElementById(id);
    menu.style.display = menu.style.display === 'block' ? 'none' : 'block';
}

function toggleEditInstructorDropdown() {
    toggleEditDropdown('editInstructorDropdown');
}

function toggleEditRoomDropdown() {
    toggleEditDropdown('editRoomDropdown');
}

function toggleEditLevelDropdown() {
    toggleEditDropdown('editLevelDropdown');
}

function populateEditRoomDropdown() {
    const rooms = new Set();
    for (const course of editedCourses) {
        if (!hasNoRoom(course)) {
            rooms.add(editRoomDisplayText(course));
        }
    }
    const fragment = document.createDocumentFragment();
    const addRow = (value, caption) => {
        const row = buildElement('div', { className: 'instructor-checkbox-item', attrs: { role: 'button', tabindex: '0' } },
            buildElement('label', { style: { cursor: 'pointer' }, text: caption }));
        row.addEventListener('click', () => setEditRoomFilter(value));
        fragment.appendChild(row);
    };
    addRow('all', 'All Rooms');
    for (const room of [...rooms].sort(compareCodeUnits)) {
        addRow(room, room);
    }
    document.getElementById('editRoomList').replaceChildren(fragment);
}

function setEditRoomFilter(room) {
    editRoomFilter = room;
    document.getElementById('editRoomBtnText').textContent = room === 'all' ? 'All Rooms' : room;
    document.getElementById('editRoomDropdown').style.display = 'none';
    applyEditFilters();
}

function setEditLevelFilter(level) {
    editLevelFilter = level;
    document.getElementById('editLevelBtnText').textContent = Object.hasOwn(LEVEL_CAPTIONS, level) ? LEVEL_CAPTIONS[level] : LEVEL_CAPTIONS.all;
    document.getElementById('editLevelDropdown').style.display = 'none';
    applyEditFilters();
}

function applyEditFilters() {
    const parts = [];
    if (editRoomFilter !== 'all') {
        parts.push(['Room: ', buildElement('strong', { text: editRoomFilter })]);
    }
    parts.push([buildElement('strong', { text: Object.hasOwn(LEVEL_STATUS, editLevelFilter) ? LEVEL_STATUS[editLevelFilter] : LEVEL_STATUS.all })]);
    if (editSelectedInstructors.size === 0) {
        parts.push([buildElement('strong', { text: 'all instructors' })]);
    } else if (editSelectedInstructors.size === 1) {
        parts.push([[...editSelectedInstructors][0]]);
    } else {
        parts.push([buildElement('strong', { text: `${editSelectedInstructors.size} instructors` })]);
    }
    const status = document.createDocumentFragment();
    parts.forEach((nodes, index) => appendChildren(status, index > 0 ? [' | ', nodes] : [nodes]));
    document.getElementById('editFilterStatus').replaceChildren(status);
    renderEditCalendar();
}

// Whether the edit filters let a course onto the edit calendar.
function passesEditFilters(course) {
    if (editSelectedInstructors.size > 0 && !editSelectedInstructors.has(textOf(course.instructor))) {
        return false;
    }
    if (editRoomFilter !== 'all' && editRoomFilter !== editRoomDisplayText(course)) {
        return false;
    }
    if (editLevelFilter === 'undergrad' && isGraduateCourse(textOf(course.course_number))) {
        return false;
    }
    if (editLevelFilter === 'grad' && !isGraduateCourse(textOf(course.course_number))) {
        return false;
    }
    return true;
}

const editWeekGrid = createWeekGrid({
    timeColumnId: 'editTimeColumn',
    columnPrefix: 'edit-',
    hourLines: false,
    renderBlock: (...args) => renderEditCourseBlock(...args),
    open: (course) => openEditCourseModal(course),
    blockMarks: (course) => isEditedCourse(course),
});

// Whether a course's block in the edit calendar carries the modified mark.
function isEditedCourse(course) {
    return editedCRNs.has(course.crn);
}

function renderEditCalendar() {
    // The hours follow the whole working list, so the filters never change them.
    const placed = editedCourses.filter((course) => course.days && course.time);
    editWeekGrid.drawHours(weekGridHours(placed));
    // The filters act while the courses are spread over the days; a course without days or time has no place.
    const shown = placed.filter(passesEditFilters);
    editWeekGrid.drawBlocks(shown);
}

const EDIT_TOOLTIP_LABELS = ['Course:', 'Title:', 'Instructor:', 'Time:', 'Room:', 'CRN:', 'Credits:'];
let editTooltipEndings = null;

// The rows after the values: "⚠️ Modified" for an edited course, then "Click to edit".
function editTooltipEnding() {
    if (!editTooltipEndings) {
        editTooltipEndings = {
            modified: buildElement('div', {
                className: 'tooltip-row',
                style: { color: '#fbbc04', fontWeight: 'bold' },
                text: '⚠️ Modified',
            }),
            clickToEdit: buildElement('div', {
                className: 'tooltip-row',
                style: { marginTop: '8px', paddingTop: '8px', borderTop: '1px solid #555', color: '#aaa', fontStyle: 'italic' },
                text: 'Click to edit',
            }),
        };
    }
    return editTooltipEndings;
}

function editBlockTooltip(course, edited) {
    const time = course.time || {};
    const tooltip = tooltipElement(EDIT_TOOLTIP_LABELS, [course.course_number, course.title, course.instructor,
        time.raw, editRoomDisplayText(course), course.crn, course.credits]);
    const ending = editTooltipEnding();
    if (edited) tooltip.appendChild(ending.modified.cloneNode(true));
    tooltip.appendChild(ending.clickToEdit.cloneNode(true));
    return tooltip;
}

function renderEditCourseBlock(course, fragment, topPosition, height, column, widthPercent) {
    const block = courseBlockElement(course, topPosition, height, column, widthPercent);
    // Marked as it is now: every change to the marks redraws the edit calendar.
    const edited = isEditedCourse(course);
    if (edited) block.classList.add('edited');
    appendCourseBlock(fragment, block, course, () => editBlockTooltip(course, edited));
}

function updateEditCount() {
    document.getElementById('editCount').textContent = String(editedCRNs.size);
}

// The edit menus open through their own display style, so they close here rather than in the
// listener of the main menus; a click on a menu or on its own button leaves that menu to its handlers.
const EDIT_MENUS = [
    ['editInstructorDropdown', 'editInstructorDropdownBtn'],
    ['editRoomDropdown', 'editRoomDropdownBtn'],
    ['editLevelDropdown', 'editLevelDropdownBtn'],
];

document.addEventListener('click', (event) => {
    for (const [menuId, buttonId] of EDIT_MENUS) {
        const menu = document.getElementById(menuId);
        const button = document.getElementById(buttonId);
        if (menu && button && !menu.contains(event.target) && !button.contains(event.target)) {
            menu.style.display = 'none';
        }
    }
});
