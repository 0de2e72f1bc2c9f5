// Small helpers the views share: making elements, running an action behind its button, and
// showing a failure the way the server describes it.

export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (key in node && typeof value !== 'string') node[key] = value;
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

export const $ = (selector, root = document) => root.querySelector(selector);

// Runs action while button shows that it is working; the button comes back whatever happens,
// so a failed request never leaves it disabled or its spinner turning.
export async function busy(button, action) {
  button.disabled = true;
  button.setAttribute('aria-busy', 'true');
  try {
    return await action();
  } finally {
    button.removeAttribute('aria-busy');
    // A button that needs the link stays off once the link is gone.
    button.disabled = button.hasAttribute('data-needs-link') && document.body.dataset.link !== 'open';
  }
}

// Fills a status area: "ok", "error" or "working", a title and lines of detail. A link failure
// shows the tool's code ("Error 0X42"), its meaning and, when nothing answered, the advice.
export function showStatus(area, kind, title, details = []) {
  area.replaceChildren();
  area.dataset.kind = kind;
  area.hidden = false;
  area.append(el('p', { class: 'status-title' }, el('span', { class: 'status-mark', 'aria-hidden': 'true', text: { ok: '✓', working: '…' }[kind] || '!' }), title));
  for (const line of details) if (line) area.append(el('p', { class: 'status-detail' }, line));
}

export function showError(area, failure, context) {
  const error = failure && failure.error ? failure.error : { text: String(failure && failure.message) };
  const details = [];
  if (error.code && error.meaning) details.push(error.meaning);
  if (error.status !== undefined && error.status !== null) details.push(`The sign's status: ${error.status}`);
  if (error.advice) details.push(el('span', {}, el('strong', { text: 'Advice: ' }), error.advice));
  const title = context ? `${context}: ${error.text}` : error.text;
  showStatus(area, 'error', title, details);
}

export function clearStatus(area) {
  area.hidden = true;
  area.replaceChildren();
  delete area.dataset.kind;
}
