// The warning after a save: the room and instructor clashes of a working list, keyed so a saved record keeps its old ones, and the new ones named.
/* global InstructorClashes, RoomClashes, Rooms, Texts */
const ClashWarnings = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { bucketCoursesByRoom, roomBucketOf, instructorPerson } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');
    const { forEachRoomClash } = typeof RoomClashes === 'object' ? RoomClashes : require('./room-clashes.js');
    const { forEachInstructorClash } = typeof InstructorClashes === 'object'
        ? InstructorClashes : require('./instructor-clashes.js');

    // Room and instructor clashes of the list, keyed by kind and the two records' positions, so that a
    // record saved in place keeps the keys of the clashes it already had. With `involving` (a record of
    // the list), only the clashes of that record: the only ones saving it can add, found in its room's and
    // its instructor's courses alone, without listing the tens of thousands of clashes a campus schedule
    // may hold.
    function listClashes(list, involving = null) {
        const position = new Map(list.map((course, index) => [course, index]));
        const wanted = (a, b) => involving === null || a === involving || b === involving;
        const clashes = new Map();
        const buckets = involving === null ? [...bucketCoursesByRoom(list).values()] : [roomBucketOf(list, involving)];
        for (const bucket of buckets) {
            if (!bucket || bucket.courses.length < 2) continue;
            forEachRoomClash(bucket.courses, (a, b) => {
                if (!wanted(a.course, b.course)) return;
                clashes.set(`room:${position.get(a.course)}:${position.get(b.course)}`,
                    { kind: 'room', a: a.course, b: b.course, where: bucket.displayName });
            });
        }
        // Clashes never cross people: a record's own are among its instructor's courses.
        const person = involving === null ? null : instructorPerson(involving.instructor);
        if (involving !== null && person === null) return clashes;
        const taught = involving === null ? list : list.filter((course) => instructorPerson(course.instructor) === person);
        forEachInstructorClash(taught, (name, aIndex, bIndex) => {
            const a = taught[aIndex];
            const b = taught[bIndex];
            if (!wanted(a, b)) return;
            clashes.set(`instructor:${position.get(a)}:${position.get(b)}`, { kind: 'instructor', a, b, where: name });
        });
        return clashes;
    }

    function clashCourseLabel(course) {
        return `${textOf(course.course_number)} (CRN ${textOf(course.crn)})`;
    }

    // The warning naming the clashes of `after` that `before` did not have; null when there are none.
    function newClashWarning(before, after) {
        const lines = [];
        for (const [key, clash] of after) {
            if (before.has(key)) continue;
            const courses = `${clashCourseLabel(clash.a)} and ${clashCourseLabel(clash.b)}`;
            lines.push(clash.kind === 'room'
                ? `room conflict in ${clash.where}: ${courses}`
                : `instructor conflict for ${clash.where}: ${courses}`);
        }
        if (lines.length === 0) return null;
        const shown = lines.slice(0, 3).join('; ');
        const more = lines.length > 3 ? ` and ${lines.length - 3} more` : '';
        return `⚠️ Saved with a new ${shown}${more}`;
    }

    return Object.freeze({
        listClashes, newClashWarning,
    });
})();
if (typeof module === 'object') module.exports = ClashWarnings;
