// The edit tab's own scheduling rules: the standard meeting patterns and the course sets students take together, kept in storage, changed through named operations, with what they say of the working list.
/* global CourseSets, MeetingPatterns, PageState, Stored */
const SchedulingRules = (() => {
    const PATTERNS_KEY = 'meetingPatterns';
    const SETS_KEY = 'courseSets';

    // Until the user changes the list, it is the schedule's own: the combinations its records use often.
    // A stored text that is no list of patterns is left as it is until the user changes the list.
    function loadPatterns() {
        const text = Stored.read(PATTERNS_KEY, 'The meeting patterns');
        if (text !== null) {
            const stored = MeetingPatterns.readStored(text);
            if (stored !== null) return stored;
            console.warn('The stored meeting patterns are no list of patterns; starting from the schedule\'s own.');
        }
        return MeetingPatterns.firstPatterns(courses);
    }

    function loadSets() {
        const text = Stored.read(SETS_KEY, 'The course sets');
        if (text === null) return [];
        const read = CourseSets.readSets(text);
        if (read.sets) return read.sets;
        console.warn(`The stored course sets could not be read (${read.error}); starting with none.`);
        return [];
    }

    // Read when first needed (the edit tab, drawn after the page's first frame): working out a campus's own
    // patterns is no part of showing its calendar.
    let loadedPatterns = null;
    const currentPatterns = () => {
        loadedPatterns ??= loadPatterns();
        return loadedPatterns;
    };
    let sets = loadSets();

    const listeners = new Map();
    const revisions = new Map();

    function subscribe(topic, listener) {
        if (!listeners.has(topic)) listeners.set(topic, []);
        listeners.get(topic).push(listener);
    }

    function revisionOf(topic) {
        return revisions.get(topic) ?? 0;
    }

    function announce(topic) {
        revisions.set(topic, revisionOf(topic) + 1);
        for (const listener of listeners.get(topic) || []) listener();
    }

    // ---- Meeting patterns ----

    function setPatterns(list) {
        loadedPatterns = MeetingPatterns.sortedPatterns(list);
        Stored.write(PATTERNS_KEY, MeetingPatterns.storedText(loadedPatterns), 'The meeting patterns');
        announce('meetingPatterns');
    }

    // Adds a pattern ({ days, start, end }); gives why it was refused, or null.
    function addPattern(item) {
        const refusal = MeetingPatterns.refusal(item, currentPatterns());
        if (refusal === null) setPatterns([...currentPatterns(), item]);
        return refusal;
    }

    function removePattern(key) {
        setPatterns(currentPatterns().filter((item) => MeetingPatterns.patternKey(item) !== key));
    }

    // Back to the schedule's own list, which a reload finds again as nothing is stored.
    function resetPatterns() {
        loadedPatterns = MeetingPatterns.firstPatterns(courses);
        Stored.remove(PATTERNS_KEY, 'The meeting patterns');
        announce('meetingPatterns');
    }

    // ---- Course sets ----

    function setSets(list) {
        sets = list;
        Stored.write(SETS_KEY, CourseSets.setsText(sets), 'The course sets');
        announce('courseSets');
    }

    // Adds a set ({ name, courses }); gives why it was refused, or null.
    function addSet(set) {
        const refusal = CourseSets.refusal(set, sets);
        if (refusal === null) setSets([...sets, set]);
        return refusal;
    }

    // Replaces the set at `index` in its place; gives why the new one was refused, or null.
    function changeSet(index, set) {
        const refusal = CourseSets.refusal(set, sets.filter((other, at) => at !== index));
        if (refusal === null) setSets(sets.map((other, at) => (at === index ? set : other)));
        return refusal;
    }

    function removeSet(index) {
        setSets(sets.filter((other, at) => at !== index));
    }

    // The sets of a file, merged by name into the list.
    function importSets(incoming) {
        setSets(CourseSets.mergeSets(sets, incoming));
    }

    // ---- What the rules say of the working list, worked out when first asked for after a change ----

    const workingListRevision = () => PageState.revisionOf('workingList');
    let offPattern = null;
    let setResults = null;

    // The working list's records that meet outside the patterns, in list order.
    function offPatternCourses() {
        const stamp = `${workingListRevision()}/${revisionOf('meetingPatterns')}`;
        if (offPattern === null || offPattern.stamp !== stamp || offPattern.list !== PageState.editedCourses) {
            const found = MeetingPatterns.offPatternCourses(PageState.editedCourses, currentPatterns());
            offPattern = { stamp, list: PageState.editedCourses, courses: found, set: new Set(found) };
        }
        return offPattern.courses;
    }

    function isOffPattern(course) {
        offPatternCourses();
        return offPattern.set.has(course);
    }

    // Each set's result over the working list, in the list's order: [{ set, result }].
    function courseSetResults() {
        const stamp = `${workingListRevision()}/${revisionOf('courseSets')}`;
        if (setResults === null || setResults.stamp !== stamp || setResults.list !== PageState.editedCourses) {
            // With no sets there is nothing to check, and no need to sort a campus's sections by course.
            const byCourse = sets.length === 0 ? null : CourseSets.sectionsByCourse(PageState.editedCourses);
            setResults = {
                stamp,
                list: PageState.editedCourses,
                results: sets.map((set) => ({ set, result: CourseSets.checkSet(set.courses, PageState.editedCourses, { byCourse }) })),
            };
        }
        return setResults.results;
    }

    // The same, by set name.
    function courseSetResultsByName() {
        return new Map(courseSetResults().map(({ set, result }) => [set.name, result]));
    }

    return Object.freeze({
        get patterns() {
            return currentPatterns();
        },
        get sets() {
            return sets;
        },
        subscribe, revisionOf, addPattern, removePattern, resetPatterns, addSet, changeSet, removeSet, importSets,
        offPatternCourses, isOffPattern, courseSetResults, courseSetResultsByName,
    });
})();
