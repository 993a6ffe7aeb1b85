// Work done ahead in the browser's idle moments: each task is a generator whose every step is one small piece, run while a frame has time to spare, so an input arriving meanwhile waits for one step at most.
const IdleWork = (() => {
    // How long a callback without the browser's idle deadline (or one whose time-out passed) goes on.
    const SLICE_MS = 8;
    const tasks = [];
    let scheduled = false;

    // Adds a task (an iterator, such as a generator's) after those waiting.
    function add(task) {
        tasks.push(task);
        schedule();
    }

    function schedule() {
        if (scheduled || tasks.length === 0) return;
        scheduled = true;
        if (typeof requestIdleCallback === 'function') requestIdleCallback(run, { timeout: 2000 });
        else setTimeout(() => run(null), 0);
    }

    // Steps go on while the frame has time left; a late callback runs for one slice. The first step always runs.
    function run(deadline) {
        scheduled = false;
        const until = performance.now() + SLICE_MS;
        const timeLeft = () => (deadline && !deadline.didTimeout ? deadline.timeRemaining() > 2 : performance.now() < until);
        let first = true;
        while (tasks.length > 0 && (first || timeLeft())) {
            first = false;
            try {
                if (tasks[0].next().done) tasks.shift();
            } catch (error) {
                // A failing task is dropped, and the others go on; the error still reaches the console.
                tasks.shift();
                setTimeout(() => {
                    throw error;
                }, 0);
            }
        }
        schedule();
    }

    // Starts the tasks once the page's first frame has been drawn.
    function afterFirstFrame(task) {
        requestAnimationFrame(() => setTimeout(() => add(task), 0));
    }

    return Object.freeze({ add, afterFirstFrame });
})();
