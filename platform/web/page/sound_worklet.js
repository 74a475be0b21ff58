// The game's sound on the audio thread: the page sends blocks of interleaved stereo 16-bit
// frames, mixed a little ahead of the audio clock; they are played in order, and silence when
// none is left.
'use strict';

class SnoffSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;
    this.port.onmessage = (event) => { this.blocks.push(event.data); };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let i = 0;
    while (i < left.length && this.blocks.length) {
      const block = this.blocks[0];
      while (i < left.length && this.at < block.length) {
        left[i] = block[this.at] / 32768;
        right[i] = block[this.at + 1] / 32768;
        this.at += 2;
        i++;
      }
      if (this.at >= block.length) {
        this.blocks.shift();
        this.at = 0;
      }
    }
    for (; i < left.length; i++) left[i] = right[i] = 0;
    return true;
  }
}

registerProcessor('snoff-sound', SnoffSound);
