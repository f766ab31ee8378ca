// pixels.mjs -- comparing the browser's canvas with the native game's
// screenshots, for the browser test and the benchmark.
//
// The game draws into a 16-bit (5-6-5) screen. brax-replay's screenshots
// widen it to 8-bit RGB, the browser to 8-bit RGBA; the two may widen
// differently, but both keep the 16-bit value in the top bits, so
// pictures are compared as 5-6-5 values: equal means the same pixels on
// the game's screen.
import { deflateSync, inflateSync } from 'node:zlib';

export const WIDTH = 320;
export const HEIGHT = 240;

// Decodes an 8-bit, non-interlaced RGB or RGBA PNG (what brax-replay and
// the canvas's toDataURL write) to { width, height, channels, data }.
export function decodePng(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => bytes[i] === b)) {
    throw new Error('not a PNG file');
  }
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      const colour = body[9];
      const interlace = body[12];
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0) {
        throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
      }
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? data[out + x - channels] : 0;
      const up = y > 0 ? data[out - stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? data[out - stride + x - channels] : 0;
      let predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) >> 1; break;
        case 4: {
          const p = left + up - upLeft;
          const pa = Math.abs(p - left);
          const pb = Math.abs(p - up);
          const pc = Math.abs(p - upLeft);
          predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
          break;
        }
        default: throw new Error(`bad PNG filter ${filter}`);
      }
      data[out + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, channels, data };
}

// The picture as one 16-bit 5-6-5 value a pixel (a Uint16Array of
// width * height), from 8-bit pixels of 3 or 4 channels.
export function to565({ width, height, channels, data }) {
  const out = new Uint16Array(width * height);
  for (let i = 0; i < out.length; i++) {
    const r = data[i * channels];
    const g = data[i * channels + 1];
    const b = data[i * channels + 2];
    out[i] = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  }
  return out;
}

// How many pixels of the rectangle (x, y, w, h; the whole screen when
// left out) differ between two 5-6-5 pictures of the game's size.
export function differingPixels(a, b, rect = { x: 0, y: 0, w: WIDTH, h: HEIGHT }) {
  let count = 0;
  for (let y = rect.y; y < rect.y + rect.h; y++) {
    for (let x = rect.x; x < rect.x + rect.w; x++) {
      if (a[y * WIDTH + x] !== b[y * WIDTH + x]) {
        count++;
      }
    }
  }
  return count;
}

// A 5-6-5 picture of the game's size as an RGB PNG file's bytes, to look
// at when a comparison fails.
export function encodePng(picture) {
  const raw = Buffer.alloc(HEIGHT * (1 + WIDTH * 3));
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      const v = picture[y * WIDTH + x];
      const at = y * (1 + WIDTH * 3) + 1 + x * 3;
      raw[at] = ((v >> 11) & 31) << 3;
      raw[at + 1] = ((v >> 5) & 63) << 2;
      raw[at + 2] = (v & 31) << 3;
    }
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(WIDTH, 0);
  header.writeUInt32BE(HEIGHT, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) {
      crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
    }
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// The smallest rectangle holding every differing pixel, or null.
export function differenceBox(a, b) {
  let box = null;
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      if (a[y * WIDTH + x] !== b[y * WIDTH + x]) {
        box = box || { x0: x, y0: y, x1: x, y1: y };
        box.x0 = Math.min(box.x0, x);
        box.x1 = Math.max(box.x1, x);
        box.y1 = y;
      }
    }
  }
  return box;
}
