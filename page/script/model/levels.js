// Course levels: the level of a course number, the graduate line, and the level filters' test.
/* global Texts */
const Levels = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');

    // Courses numbered from here on are graduate courses.
    const GRADUATE_LEVEL = 6000;

    // Levels of the course numbers seen, read once each: every level filter asks for every course's.
    const levels = new Map();
    const MAX_NUMBERS = 20000;

    // The first run of digits anywhere in the number ("GEOG 6001L" -> 6001); 0 without digits.
    function getCourseLevel(courseNumber) {
        const text = textOf(courseNumber);
        let level = levels.get(text);
        if (level === undefined) {
            const digits = /\d+/.exec(text);
            level = digits ? parseInt(digits[0], 10) : 0;
            if (levels.size >= MAX_NUMBERS) levels.clear();
            levels.set(text, level);
        }
        return level;
    }

    function isGraduateCourse(courseNumber) {
        return getCourseLevel(courseNumber) >= GRADUATE_LEVEL;
    }

    // Whether a record passes a level filter: "undergrad", "grad", or anything else for all levels.
    function passesLevel(course, level) {
        if (level === 'undergrad') return !isGraduateCourse(course.course_number);
        if (level === 'grad') return isGraduateCourse(course.course_number);
        return true;
    }

    return Object.freeze({ GRADUATE_LEVEL, getCourseLevel, isGraduateCourse, passesLevel });
})();
if (typeof module === 'object') module.exports = Levels;
