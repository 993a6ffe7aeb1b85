// Start-up: colours and conflicts first, so the first drawing of the grid already carries its marks.

generateInstructorColors();
detectRoomConflicts();
detectInstructorConflicts();
createTimeSlots();
renderCourses();
populateInstructorList();
updateInstructorLegend();
offerKeptEdits();
