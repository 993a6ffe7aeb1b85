// Instructor colours: names to hues spread round the colour wheel, the lookup with its default, and light or dark text on a colour.
/* global Texts */
const Colors = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');

    // The colour of a name that has none.
    const DEFAULT_BLOCK_COLOR = '#667eea';

    // A colour per name, the names taken in the order given (the page gives them distinct and in
    // code-unit order): hues evenly apart, saturation cycling 65/75/85 and lightness 50/60. Null
    // prototype: an instructor called "constructor" or "__proto__" is just another name.
    function instructorColorMap(names) {
        const colors = Object.create(null);
        const step = 360 / names.length;
        names.forEach((name, i) => {
            const hue = Math.floor(i * step);
            const saturation = 65 + (i % 3) * 10;
            const lightness = 50 + (i % 2) * 10;
            colors[name] = `hsl(${hue}, ${saturation}%, ${lightness}%)`;
        });
        return colors;
    }

    function colorOf(colors, instructor) {
        return colors[textOf(instructor)] || DEFAULT_BLOCK_COLOR;
    }

    // The colour a name that only the working list has gets: a random hue, `random` a number in [0, 1).
    function extraInstructorColor(random = Math.random()) {
        return `hsl(${Math.floor(random * 360)}, 70%, 60%)`;
    }

    // Whether black text reads better than white on a colour ("hsl(h, s%, l%)" or "#rrggbb"), by WCAG
    // relative luminance; white wins on anything unreadable. Cached: few colours, many blocks.
    const lightColorCache = new Map();

    function isLightColor(color) {
        if (!lightColorCache.has(color)) {
            const rgb = colorChannels(color);
            const luminance = rgb ? relativeLuminance(rgb) : 0;
            lightColorCache.set(color, (luminance + 0.05) / 0.05 > 1.05 / (luminance + 0.05));
        }
        return lightColorCache.get(color);
    }

    // Red, green and blue from 0 to 1, or null.
    function colorChannels(color) {
        const hsl = /^hsl\(\s*([\d.]+),\s*([\d.]+)%,\s*([\d.]+)%\s*\)$/.exec(color);
        if (hsl) {
            const hue = Number(hsl[1]);
            const saturation = Number(hsl[2]) / 100;
            const lightness = Number(hsl[3]) / 100;
            const chroma = saturation * Math.min(lightness, 1 - lightness);
            const channel = (n) => {
                const k = (n + hue / 30) % 12;
                return lightness - chroma * Math.max(-1, Math.min(k - 3, 9 - k, 1));
            };
            return [channel(0), channel(8), channel(4)];
        }
        const hex = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color);
        return hex ? hex.slice(1).map((part) => parseInt(part, 16) / 255) : null;
    }

    function relativeLuminance([red, green, blue]) {
        const linear = (c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
        return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    }

    return Object.freeze({
        DEFAULT_BLOCK_COLOR, instructorColorMap, colorOf, extraInstructorColor, isLightColor, colorChannels,
    });
})();
if (typeof module === 'object') module.exports = Colors;
