// Values in a settings object by the schema's dotted paths ("mainOutput.greenTime").

export function getPath(object, path) {
  let value = object;
  for (const key of path.split('.')) {
    if (value === null || typeof value !== 'object' || !(key in value)) return undefined;
    value = value[key];
  }
  return value;
}

export function setPath(object, path, value) {
  const keys = path.split('.');
  let node = object;
  for (const key of keys.slice(0, -1)) {
    if (node[key] === null || typeof node[key] !== 'object') node[key] = {};
    node = node[key];
  }
  node[keys[keys.length - 1]] = value;
}

export function deletePath(object, path) {
  const keys = path.split('.');
  let node = object;
  for (const key of keys.slice(0, -1)) {
    if (node === null || typeof node !== 'object') return;
    node = node[key];
  }
  if (node && typeof node === 'object') delete node[keys[keys.length - 1]];
}

// The schema's groups with their fields always as a list.
export function groupFields(group) {
  return Array.isArray(group.fields) ? group.fields : [group.fields];
}
