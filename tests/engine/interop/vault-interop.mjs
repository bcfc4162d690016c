// An independent implementation of the stored vault format, on Node's WebCrypto and
// JSON.stringify, used to check that vaults and backups travel both ways.
//
//   node vault-interop.mjs make <dir> <password> <layout>   writes the eleven items as <key>.item
//   node vault-interop.mjs open <dir> <password>            prints a JSON report of what opens
//   node vault-interop.mjs backup <dir> <file>              writes a backup of the items in <dir>
//   node vault-interop.mjs unpack <file> <dir>              writes a backup's sections as items
import { webcrypto as crypto } from 'node:crypto';
import { readFileSync, writeFileSync, existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';

const subtle = crypto.subtle;
const enc = new TextEncoder();
const dec = new TextDecoder();
const b64 = (bytes) => Buffer.from(bytes).toString('base64');
const unb64 = (text) => new Uint8Array(Buffer.from(text, 'base64'));

const KEYS = ['pw_vault_data', 'pw_vault_salt', 'pw_vault_iv', 'pw_vault_rec_data', 'pw_vault_rec_salt',
  'pw_vault_rec_iv', 'pw_vault_rec_questions', 'pw_vault_master_secret', 'pw_vault_master_secret_iv',
  'pw_vault_pin_salt', 'pw_vault_pin_hash'];

async function deriveKey(password, salt) {
  const material = await subtle.importKey('raw', enc.encode(password), 'PBKDF2', false, ['deriveKey']);
  return subtle.deriveKey({ name: 'PBKDF2', salt, iterations: 100000, hash: 'SHA-256' }, material,
    { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
}
async function seal(text, key) {
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const data = await subtle.encrypt({ name: 'AES-GCM', iv }, key, enc.encode(text));
  return { encryptedData: b64(new Uint8Array(data)), iv: b64(iv) };
}
async function unseal(encryptedData, iv, key) {
  const plain = await subtle.decrypt({ name: 'AES-GCM', iv: unb64(iv) }, key, unb64(encryptedData));
  return dec.decode(plain);
}
const normaliseAnswer = (a) => a.trim().toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '');
const joinAnswers = (answers) => answers.map(normaliseAnswer).join('|||');
async function digestText(text) {
  return b64(new Uint8Array(await subtle.digest('SHA-256', enc.encode(text))));
}

export const QUESTIONS = ['Quel est le nom de votre premier animal de compagnie ?', 'Quelle est votre ville de naissance ?'];
export const ANSWERS = ['Éléonore', 'Saint-Étienne'];

function sampleDocument(layout) {
  const entries = [
    { id: '0b7e7f4e-6c1a-4f7e-9d0e-1f2a3b4c5d6e', site: 'exemple.fr', username: 'zoé@exemple.fr',
      password: 'p"a\\s\ns\u2028w😀', notes: 'tab\there, ctrl \u0001 \u001f', createdAt: 1700000000000,
      updatedAt: 1700000000123 },
    { id: '5f0c2d7e-1b2a-4c3d-8e9f-0a1b2c3d4e5f', site: 'b', username: '', password: 'x', notes: '',
      createdAt: 1, updatedAt: 2, favourite: true, tags: ['a', { deep: null }] },
  ];
  const files = [{ id: 'f1', name: 'note.txt', type: 'text/plain', size: 5, dataUrl: 'data:text/plain;base64,aGVsbG8=',
    createdAt: 1700000000000 }];
  if (layout === 'legacy') return entries;
  if (layout === 'version7') return { version: 7, passwords: entries, files, extra: { keep: false } };
  return { passwords: entries, files, version: 2 };
}

async function make(dir, password, layout) {
  mkdirSync(dir, { recursive: true });
  const items = {};
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const key = await deriveKey(password, salt);
  const vault = await seal(JSON.stringify(sampleDocument(layout)), key);
  items.pw_vault_data = vault.encryptedData; items.pw_vault_salt = b64(salt); items.pw_vault_iv = vault.iv;
  const secret = await seal(password, key);
  items.pw_vault_master_secret = secret.encryptedData; items.pw_vault_master_secret_iv = secret.iv;
  const pinSalt = b64(crypto.getRandomValues(new Uint8Array(16)));
  items.pw_vault_pin_salt = pinSalt; items.pw_vault_pin_hash = await digestText(`${pinSalt}:0847`);
  const recSalt = crypto.getRandomValues(new Uint8Array(16));
  const rec = await seal(password, await deriveKey(joinAnswers(ANSWERS), recSalt));
  items.pw_vault_rec_data = rec.encryptedData; items.pw_vault_rec_salt = b64(recSalt);
  items.pw_vault_rec_iv = rec.iv; items.pw_vault_rec_questions = JSON.stringify(QUESTIONS);
  for (const k of KEYS) writeFileSync(join(dir, `${k}.item`), items[k], 'utf8');
  // What a conforming reader must make of it: the normalised document, compact.
  const doc = sampleDocument(layout);
  const normalised = Array.isArray(doc) ? { passwords: doc, files: [], version: 2 }
    : { passwords: Array.isArray(doc.passwords) ? doc.passwords : [], files: Array.isArray(doc.files) ? doc.files : [], version: 2 };
  process.stdout.write(JSON.stringify(normalised));
}

function readItems(dir) {
  const items = {};
  for (const k of KEYS) {
    const p = join(dir, `${k}.item`);
    items[k] = existsSync(p) ? readFileSync(p, 'utf8') : null;
  }
  return items;
}

async function open(dir, password) {
  const items = readItems(dir);
  const key = await deriveKey(password, unb64(items.pw_vault_salt));
  const text = await unseal(items.pw_vault_data, items.pw_vault_iv, key);
  const report = { documentText: JSON.stringify(JSON.parse(text)), sameText: JSON.stringify(JSON.parse(text)) === text };
  report.masterSecret = await unseal(items.pw_vault_master_secret, items.pw_vault_master_secret_iv, key);
  report.pinMatches0847 = (await digestText(`${items.pw_vault_pin_salt}:0847`)) === items.pw_vault_pin_hash;
  report.questions = JSON.parse(items.pw_vault_rec_questions);
  report.recovered = await unseal(items.pw_vault_rec_data, items.pw_vault_rec_iv,
    await deriveKey(joinAnswers(ANSWERS), unb64(items.pw_vault_rec_salt)));
  process.stdout.write(JSON.stringify(report));
}

function backup(dir, file) {
  const it = readItems(dir);
  const data = {
    format: 'ClavoraBackup', exportedAt: new Date(0).toISOString(),
    vault: { encryptedData: it.pw_vault_data, salt: it.pw_vault_salt, iv: it.pw_vault_iv },
    recovery: { encryptedData: it.pw_vault_rec_data, salt: it.pw_vault_rec_salt, iv: it.pw_vault_rec_iv,
      questions: JSON.parse(it.pw_vault_rec_questions) },
    masterSecret: { encryptedPassword: it.pw_vault_master_secret, iv: it.pw_vault_master_secret_iv },
    securityPin: { salt: it.pw_vault_pin_salt, hash: it.pw_vault_pin_hash },
  };
  writeFileSync(file, JSON.stringify(data, null, 2), 'utf8');
}

function unpack(file, dir) {
  const text = readFileSync(file, 'utf8');
  const b = JSON.parse(text);
  mkdirSync(dir, { recursive: true });
  const items = {
    pw_vault_data: b.vault.encryptedData, pw_vault_salt: b.vault.salt, pw_vault_iv: b.vault.iv,
    pw_vault_rec_data: b.recovery.encryptedData, pw_vault_rec_salt: b.recovery.salt, pw_vault_rec_iv: b.recovery.iv,
    pw_vault_rec_questions: JSON.stringify(b.recovery.questions),
    pw_vault_master_secret: b.masterSecret.encryptedPassword, pw_vault_master_secret_iv: b.masterSecret.iv,
    pw_vault_pin_salt: b.securityPin.salt, pw_vault_pin_hash: b.securityPin.hash,
  };
  for (const k of KEYS) writeFileSync(join(dir, `${k}.item`), items[k], 'utf8');
  // The layout check: re-indenting the parsed text must give the same text.
  process.stdout.write(JSON.stringify({ layoutMatches: JSON.stringify(b, null, 2) === text,
    keys: Object.keys(b), format: b.format }));
}

const [command, a, b, c] = process.argv.slice(2);
const commands = { make: () => make(a, b, c), open: () => open(a, b), backup: () => backup(a, b), unpack: () => unpack(a, b) };
if (!commands[command]) { console.error('usage: make|open|backup|unpack'); process.exit(2); }
Promise.resolve(commands[command]()).catch((e) => { console.error(String(e)); process.exit(1); });
