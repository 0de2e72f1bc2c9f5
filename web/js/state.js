// What the whole page shares: whether a link is open. Views listen and enable what needs a link.

const listeners = new Set();
let link = { open: false, busy: null };

export const linkState = {
  get: () => link,
  set(next) {
    link = next;
    for (const listener of listeners) listener(link);
  },
  listen(listener) {
    listeners.add(listener);
    listener(link);
  },
};
