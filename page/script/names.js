// The page's names: the functions the markup's handlers and outside scripts call by name, and its state variables readable by name, each a one-line delegate to the module that owns it.
// Nothing inside the page calls them: the modules call each other, so these names are the page's face to
// the outside alone.
/* global ChangesView, ClassList, Clock, CsvFile, Downloads, EditConflicts, EditMode, EditTabDrawing */
/* global Editor, ExportFiles, Filters, ICalendarExport, InstructorConflictReport, Levels, MainGrid */
/* global MoreList, PageState, RoomConflictReport, RoomUseView, ScheduleCsv, SpreadsheetFile, Tabs, TeachingLoadView */
/* global Toast */

// ---- Shared state and helpers ----

function generateInstructorColors() {
    PageState.generateInstructorColors();
}

function getInstructorColor(instructor) {
    return PageState.instructorColor(instructor);
}

function switchTab(tabName) {
    Tabs.switchTo(tabName);
}

function timeToMinutes(timeStr) {
    return Clock.timeToMinutes(timeStr);
}

function getCourseLevel(courseNumber) {
    return Levels.getCourseLevel(courseNumber);
}

function isGraduateCourse(courseNumber) {
    return Levels.isGraduateCourse(courseNumber);
}

function showToast(message, type) {
    Toast.show(message, type);
}

// ---- Week grid ----

function createTimeSlots() {
    MainGrid.createTimeSlots();
}

function renderCourses() {
    MainGrid.renderCourses();
}

function renderCoursesFiltered(coursesToRender) {
    MainGrid.draw(coursesToRender);
}

function clearCalendar() {
    MainGrid.clear();
}

function renderCourseBlock(course, fragment, topPosition, height, column, widthPercent, span = 1) {
    MainGrid.renderCourseBlock(course, fragment, topPosition, height, column, widthPercent, span);
}

function showModal(course) {
    MainGrid.showModal(course);
}

function closeModal() {
    MainGrid.closeModal();
}

function closeMoreModal() {
    MoreList.close();
}

function expandDays(days) {
    return Clock.expandDays(days);
}

// ---- View filters and legend ----

function populateInstructorList() {
    Filters.populateInstructorList();
}

function toggleInstructorDropdown() {
    Filters.toggleInstructorDropdown();
}

function toggleInstructorSelection(instructor) {
    Filters.toggleInstructorSelection(instructor);
}

function selectAllInstructors() {
    Filters.selectAllInstructors();
}

function clearAllInstructors() {
    Filters.clearAllInstructors();
}

function toggleSubjectDropdown() {
    Filters.toggleSubjectDropdown();
}

function toggleSubjectSelection(subject) {
    Filters.toggleSubjectSelection(subject);
}

function selectAllSubjects() {
    Filters.selectAllSubjects();
}

function clearAllSubjects() {
    Filters.clearAllSubjects();
}

function updateInstructorButtonText() {
    Filters.updateInstructorButtonText();
}

function toggleLevelDropdown() {
    Filters.toggleLevelDropdown();
}

function setLevelFilter(level) {
    Filters.setLevelFilter(level);
}

function toggleDatesDropdown() {
    Filters.toggleDatesDropdown();
}

function setDatesFilter(dates) {
    Filters.setDatesFilter(dates);
}

function applyFilters() {
    Filters.apply();
}

function updateFilterStatus() {
    Filters.updateFilterStatus();
}

function updateInstructorLegend() {
    Filters.updateInstructorLegend();
}

function filterDay(day) {
    Filters.filterDay(day);
}

function showAllDays() {
    Filters.showAllDays();
}

// ---- Room conflict report and class list ----

function detectRoomConflicts() {
    return RoomConflictReport.detectRoomConflicts();
}

function detectAndDisplayRoomConflicts() {
    InstructorConflictReport.displayTab();
}

function toggleIgnoreConflict(signature, index) {
    RoomConflictReport.toggleIgnoreConflict(signature, index);
}

function resetIgnoredConflicts() {
    RoomConflictReport.resetIgnoredConflicts();
}

function generatePlanningMode() {
    ClassList.generatePlanningMode();
}

function exportTeachingLoad() {
    TeachingLoadView.exportLoad();
}

function exportRoomUse() {
    RoomUseView.exportRoomUse();
}

// ---- Edit mode ----

function initializeEditMode() {
    EditTabDrawing.draw();
}

function populateEditInstructorFilter() {
    EditMode.populateEditInstructorFilter();
}

function toggleEditInstructorDropdown() {
    EditMode.toggleEditInstructorDropdown();
}

function toggleEditSubjectDropdown() {
    EditMode.toggleEditSubjectDropdown();
}

function toggleEditSubjectSelection(subject) {
    EditMode.toggleEditSubjectSelection(subject);
}

function selectAllEditSubjects() {
    EditMode.selectAllEditSubjects();
}

function clearAllEditSubjects() {
    EditMode.clearAllEditSubjects();
}

function toggleEditInstructorSelection(instructor) {
    EditMode.toggleEditInstructorSelection(instructor);
}

function selectAllEditInstructors() {
    EditMode.selectAllEditInstructors();
}

function clearAllEditInstructors() {
    EditMode.clearAllEditInstructors();
}

function updateEditInstructorButtonText() {
    EditMode.updateEditInstructorButtonText();
}

function toggleEditRoomDropdown() {
    EditMode.toggleEditRoomDropdown();
}

function populateEditRoomDropdown() {
    EditMode.populateEditRoomDropdown();
}

function setEditRoomFilter(room) {
    EditMode.setEditRoomFilter(room);
}

function toggleEditLevelDropdown() {
    EditMode.toggleEditLevelDropdown();
}

function setEditLevelFilter(level) {
    EditMode.setEditLevelFilter(level);
}

function toggleEditDatesDropdown() {
    EditMode.toggleEditDatesDropdown();
}

function populateEditDatesDropdown() {
    EditMode.populateEditDatesDropdown();
}

function setEditDatesFilter(dates) {
    EditMode.setEditDatesFilter(dates);
}

function applyEditFilters() {
    EditMode.applyFilters();
}

function renderEditCalendar() {
    EditMode.renderEditCalendar();
}

function renderEditCourseBlock(course, fragment, topPosition, height, column, widthPercent, span = 1) {
    EditMode.renderEditCourseBlock(course, fragment, topPosition, height, column, widthPercent, span);
}

function updateEditCount() {
    EditMode.updateEditCount();
}

// ---- Course editor ----

function populateTimePickers() {
    Editor.populatePickers();
}

function populateInstructorDatalist() {
    Editor.populateSuggestions();
}

function openAddCourseModal() {
    Editor.openAdd();
}

function openEditCourseModal(course) {
    Editor.openCourse(course);
}

function closeEditModal() {
    Editor.close();
}

function saveCourseEdit(event) {
    Editor.save(event);
}

function deleteCourse() {
    Editor.remove();
}

function duplicateCourse() {
    Editor.duplicate();
}

// ---- Edit-mode conflict check ----

function detectEditModeConflicts() {
    return EditConflicts.detectEditModeConflicts();
}

function displayEditModeConflicts() {
    EditConflicts.display();
}

function toggleEditIgnoreConflict(signature) {
    EditConflicts.toggleIgnore(signature);
}

function resetEditIgnoredConflicts() {
    EditConflicts.resetIgnored();
}

// ---- State by name ----

// Each reads the state's current value. Assigning one (as tests and the console do) only sets the
// value, as the plain variables these names once were did; the caller redraws what it wants.
Object.defineProperties(window, Object.fromEntries(Object.entries({
    dayMap: { get: () => Clock.DAY_ID_OF_LETTER },
    instructorColors: { get: () => PageState.instructorColors },
    selectedInstructors: {
        get: () => PageState.selectedInstructors,
        set: (selection) => PageState.setInstructorSelection(selection, { quiet: true }),
    },
    activeTab: { get: () => PageState.activeTab },
    selectedDay: { get: () => PageState.selectedDay },
    roomConflicts: { get: () => PageState.roomConflicts },
    instructorConflicts: { get: () => PageState.instructorConflicts },
    levelFilter: {
        get: () => PageState.levelFilter,
        set: (level) => PageState.setLevelFilter(level, { quiet: true }),
    },
    datesFilter: { get: () => PageState.datesFilter },
    editedCourses: {
        get: () => PageState.editedCourses,
        set: (list) => PageState.replaceWorkingList(list, PageState.editedCRNs, { quiet: true }),
    },
    editedCRNs: { get: () => PageState.editedCRNs },
    ignoredConflicts: { get: () => PageState.ignoreLists.room.signatures },
    editIgnoredConflicts: { get: () => PageState.ignoreLists.edit.signatures },
    ignoredInstructorConflicts: { get: () => PageState.ignoreLists.instructor.signatures },
    editIgnoredInstructorConflicts: { get: () => PageState.ignoreLists.editInstructor.signatures },
    editSelectedInstructors: {
        get: () => PageState.editSelectedInstructors,
        set: (selection) => PageState.setEditInstructorSelection(selection, { quiet: true }),
    },
    editRoomFilter: { get: () => PageState.editRoomFilter },
    editLevelFilter: { get: () => PageState.editLevelFilter },
    editDatesFilter: { get: () => PageState.editDatesFilter },
}).map(([name, accessor]) => [name, { ...accessor, enumerable: true, configurable: true }])));

// ---- File import and export ----

function parseCSVLine(line) {
    return ScheduleCsv.parseCSVLine(line);
}

function handleCSVImport(event) {
    CsvFile.handleCSVImport(event);
}

function importScheduleCSV(text) {
    CsvFile.importScheduleCSV(text);
}

function downloadFile(content, filename, mimeType) {
    Downloads.file(content, filename, mimeType);
}

function exportSchedule() {
    ExportFiles.exportSchedule();
}

function exportScheduleSpreadsheet() {
    SpreadsheetFile.exportScheduleSpreadsheet();
}

function handleSpreadsheetImport(event) {
    SpreadsheetFile.handleSpreadsheetImport(event);
}

function importScheduleSpreadsheet(bytes) {
    return SpreadsheetFile.importScheduleSpreadsheet(bytes);
}

function exportMainGridICalendar() {
    ICalendarExport.exportMainGridICalendar();
}

function exportInstructorICalendar(name) {
    ICalendarExport.exportInstructorICalendar(name);
}

// ---- Changes ----

function displayChanges() {
    ChangesView.display();
}

function handleCompareFile(event) {
    ChangesView.handleCompareFile(event);
}

function compareWithScrapedSchedule() {
    ChangesView.compareWithScrapedSchedule();
}

function setShowChangesOnCalendar(on) {
    ChangesView.setShowMarks(on);
}

function exportChanges() {
    ChangesView.exportChanges();
}
