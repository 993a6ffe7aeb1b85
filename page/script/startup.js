// Start-up: the views follow the state's changes, then colours and conflicts come first, so the first drawing of the grid already carries its marks.

// A changed filter redraws what shows it.
PageState.subscribe('instructorSelection', () => applyFilters());
PageState.subscribe('levelFilter', () => applyFilters());
PageState.subscribe('datesFilter', () => applyFilters());
PageState.subscribe('editInstructorSelection', () => applyEditFilters());
PageState.subscribe('editRoomFilter', () => applyEditFilters());
PageState.subscribe('editLevelFilter', () => applyEditFilters());
PageState.subscribe('editDatesFilter', () => applyEditFilters());

// A change from the editor redraws the edit view, in the order the editor's operations share (the
// working list is kept first, see KeptEdits).
PageState.subscribe('workingList', ({ reason }) => {
    if (reason !== 'edit') return;
    updateEditCount();
    populateEditInstructorFilter();
    populateEditRoomDropdown();
    populateEditDatesDropdown();
    renderEditCalendar();
    displayEditModeConflicts();
    Tabs.keepDrawn('edit-schedule');
});

// An ignore list's change redraws its conflict list, and for the page's own conflicts the grid's marks;
// revealing its ignored cards redraws the list alone.
PageState.subscribe('ignored', (list) => {
    if (list === 'room') detectAndDisplayRoomConflicts();
    else if (list === 'instructor') InstructorConflictReport.display();
    else displayEditModeConflicts();
    if (list === 'room' || list === 'instructor') applyFilters();
});
PageState.subscribe('revealed', (list) => {
    if (list === 'room') detectAndDisplayRoomConflicts();
    else if (list === 'instructor') InstructorConflictReport.display();
    else displayEditModeConflicts();
});

generateInstructorColors();
detectRoomConflicts();
InstructorConflictReport.detectInstructorConflicts();
createTimeSlots();
renderCourses();
populateInstructorList();
Filters.populateDatesList();
updateInstructorLegend();
KeptEdits.offer();
EditTabDrawing.startAhead();
