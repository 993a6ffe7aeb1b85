#!/usr/bin/env node
// Holds the calendar page's script to its layers. The files are joined in the order of page/script/ORDER
// and import nothing, so each one names the modules it uses in /* global … */ comments at its top; this
// check reads those headers against the code and fails when
// - a file uses a module it does not name, or names one it does not use or that no file defines;
// - a model file names a state or view module, or a state file names a view module;
// - a file other than the start-up uses a name of names.js (the page's face to the markup and outside scripts);
// - a file names a module that ORDER defines after it;
// - two files define the same top-level name (an error once they are joined).
// usage: node scripts/check-page-layers.mjs [script folder, default page/script]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const LAYERS = ['model', 'state', 'views', 'names', 'start-up'];
// The layers each layer may name, its own included.
const MAY_NAME = {
    model: ['model'],
    state: ['model', 'state'],
    views: ['model', 'state', 'views'],
    names: ['model', 'state', 'views'],
    'start-up': ['model', 'state', 'views', 'names'],
};

function layerOf(file) {
    if (file === 'names.js') return 'names';
    if (file === 'startup.js') return 'start-up';
    const folder = file.split('/')[0];
    return LAYERS.includes(folder) ? folder : 'views';
}

// Comments and string texts out, so that only code is read (template texts stay: their ${} parts are code).
function codeOf(source) {
    return source
        .replace(/\/\*[\s\S]*?\*\//g, ' ')
        .replace(/\/\/.*$/gm, ' ')
        .replace(/'(?:[^'\\\n]|\\.)*'|"(?:[^"\\\n]|\\.)*"/g, "''")
        // A spread (...Name) is a use of Name, not a property.
        .replace(/\.\.\./g, ' ');
}

// The names in the /* global … */ comments before the first line of code.
function headerNames(source) {
    const names = [];
    for (const line of source.split('\n')) {
        const trimmed = line.trim();
        if (trimmed === '' || trimmed.startsWith('//')) continue;
        const header = /^\/\*\s*global\s+([^*]*)\*\/$/.exec(trimmed);
        if (!header) break;
        names.push(...header[1].split(',').map((name) => name.trim().split(':')[0]).filter(Boolean));
    }
    return names;
}

// Top-level declarations: `const Name = …`, `function name(…)` at the start of a line.
function topLevelNames(source) {
    return [...source.matchAll(/^(?:const|let|var|class|function\*?|async\s+function)\s+([A-Za-z_$][\w$]*)/gm)].map((m) => m[1]);
}

// Every name a file declares anywhere (functions, variables, destructured names), which shadow the page's names.
function declaredNames(code) {
    const names = new Set();
    for (const m of code.matchAll(/\b(?:function\*?\s+|const\s+|let\s+|var\s+|class\s+)([A-Za-z_$][\w$]*)/g)) names.add(m[1]);
    for (const m of code.matchAll(/\b(?:const|let|var)\s*\{([^}]*)\}\s*=/g)) {
        for (const part of m[1].split(',')) {
            const name = part.split(':').pop().split('=')[0].trim();
            if (name) names.add(name);
        }
    }
    return names;
}

export function checkLayers(folder) {
    const order = readFileSync(path.join(folder, 'ORDER'), 'utf8').split('\n')
        .map((line) => line.trim()).filter((line) => line && !line.startsWith('#'));
    const sources = new Map(order.map((file) => [file, readFileSync(path.join(folder, file), 'utf8')]));
    const problems = [];

    // Who defines what, and where in ORDER.
    const definedBy = new Map();
    for (const [file, source] of sources) {
        for (const name of topLevelNames(source)) {
            if (definedBy.has(name)) problems.push(`${file}: defines ${name}, which ${definedBy.get(name)} defines too`);
            else definedBy.set(name, file);
        }
    }
    const position = new Map(order.map((file, index) => [file, index]));
    const modules = new Set([...definedBy.keys()].filter((name) => /^[A-Z]/.test(name)));
    const pageNames = new Set([...definedBy].filter(([, file]) => file === 'names.js').map(([name]) => name));

    for (const [file, source] of sources) {
        const layer = layerOf(file);
        const code = codeOf(source);
        const own = new Set(topLevelNames(source));
        const declared = declaredNames(code);
        const named = headerNames(source);
        const used = new Set();
        // A name before a colon is an object's key, not a use.
        for (const m of code.matchAll(/(?<![.\w$])([A-Za-z_$][\w$]*)\b(?!\s*:)/g)) {
            const name = m[1];
            if (own.has(name)) continue;
            if (modules.has(name) || (pageNames.has(name) && !declared.has(name))) used.add(name);
        }
        for (const name of used) {
            if (!named.includes(name)) problems.push(`${file}: uses ${name} without naming it`);
        }
        for (const name of named) {
            const home = definedBy.get(name);
            if (!home) {
                problems.push(`${file}: names ${name}, which no file defines`);
                continue;
            }
            if (!used.has(name)) problems.push(`${file}: names ${name} but does not use it`);
            const homeLayer = layerOf(home);
            if (homeLayer === 'names' && layer !== 'start-up') {
                problems.push(`${file}: names ${name} of names.js; only the start-up may, the others call its module`);
            } else if (!MAY_NAME[layer].includes(homeLayer)) {
                problems.push(`${file}: a ${layer} file names ${name}, a ${homeLayer} module (${home})`);
            }
            if (position.get(home) > position.get(file)) problems.push(`${file}: names ${name}, which ORDER defines later (${home})`);
        }
    }
    return problems;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
    const folder = path.resolve(process.argv[2] ?? path.join(root, 'page/script'));
    const problems = checkLayers(folder);
    for (const problem of problems) console.error(problem);
    if (problems.length > 0) {
        console.error(`${problems.length} layer ${problems.length === 1 ? 'problem' : 'problems'} in ${folder}`);
        process.exit(1);
    }
}
