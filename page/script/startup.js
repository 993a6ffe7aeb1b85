// Start-up: colours and conflicts come first, so the first drawing of the grid already carries its marks; then the menus and the legend, the offer of kept edits, and the edit tab drawn ahead in idle moments.
// Each view follows the state's changes on its own (its subscriptions stand in its file).
/* global EditTabDrawing, Filters, InstructorConflictReport, KeptEdits, MainGrid, PageState */
/* global RoomConflictReport */
PageState.generateInstructorColors();
RoomConflictReport.detectRoomConflicts();
InstructorConflictReport.detectInstructorConflicts();
MainGrid.createTimeSlots();
MainGrid.renderCourses();
Filters.populateSubjectList();
Filters.populateInstructorList();
Filters.populateDatesList();
Filters.updateInstructorLegend();
KeptEdits.offer();
EditTabDrawing.startAhead();
