// check-imports.mjs WASM JS -- fails when the game's WebAssembly imports
// an SDL, SDL_image or SDL_mixer function, or its JavaScript defines one.
// Such a function would come from emscripten's own SDL in JavaScript
// (which -sUSE_SDL=0 should keep out), not from the static SDL 1.2 stack
// the game is built on. Run by web/make-site.sh.
import { readFileSync } from 'node:fs';

const [wasmPath, jsPath] = process.argv.slice(2);
const SDL_NAME = /^_?(SDL_|SDL2_|IMG_|Mix_)/;
const module = new WebAssembly.Module(readFileSync(wasmPath));
const imported = WebAssembly.Module.imports(module).map((i) => i.name).filter((n) => SDL_NAME.test(n));
const defined = [...readFileSync(jsPath, 'latin1').matchAll(/function (_(?:SDL_|SDL2_|IMG_|Mix_)\w*)/g)].map((m) => m[1]);
if (imported.length || defined.length) {
  console.error(`check-imports: ${wasmPath} takes SDL functions from JavaScript: ${[...imported, ...defined].join(', ')}`);
  process.exit(1);
}
const count = WebAssembly.Module.imports(module).length;
console.log(`check-imports: ${count} imports, none of them an SDL function`);
