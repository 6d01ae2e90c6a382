// The page for the family's phones: pairing, 记一笔 with a number pad, the
// member's figures and recent entries. Entries wait on the phone (local
// storage) while the computer cannot be reached and are sent, each once,
// when it can: every entry carries an id made here, and the computer books
// an id only once.
'use strict';

(function () {
  const TOKEN = 'zelko.token';
  const QUEUE = 'zelko.queue';
  const $ = (id) => document.getElementById(id);
  const state = { kind: 'expense', amount: '', summary: null, editing: null, sending: false };

  const token = () => localStorage.getItem(TOKEN) || '';
  const queue = () => { try { return JSON.parse(localStorage.getItem(QUEUE) || '[]'); } catch (e) { return []; } };
  const saveQueue = (q) => localStorage.setItem(QUEUE, JSON.stringify(q));

  function newId() {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  function show(text, info) {
    const m = $('message');
    m.textContent = text || '';
    m.classList.toggle('hidden', !text);
    m.classList.toggle('info', !!info);
  }

  class Unreachable extends Error {}

  async function api(method, path, body) {
    let response;
    try {
      response = await fetch(path, {
        method,
        headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer ' + token() },
        body: body === undefined ? undefined : JSON.stringify(body),
        cache: 'no-store',
      });
    } catch (e) {
      throw new Unreachable();
    }
    let data = {};
    try { data = await response.json(); } catch (e) { data = {}; }
    if (response.status === 401 && path !== '/api/pair') {
      localStorage.removeItem(TOKEN);
      showPairing();
    }
    return { status: response.status, data };
  }

  // --- pairing -----------------------------------------------------------------
  function showPairing() {
    $('app').classList.add('hidden');
    $('pairing').classList.remove('hidden');
    const m = /code=(\d{6})/.exec(location.hash);
    if (m) $('pairCode').value = m[1];
  }

  async function pair() {
    const body = {
      code: $('pairCode').value.trim(),
      member: $('pairMember').value.trim(),
      password: $('pairPassword').value,
      device: $('pairDevice').value.trim(),
    };
    try {
      const r = await api('POST', '/api/pair', body);
      if (r.status !== 200) { show(r.data.error || '配对没有成功，请再试一次。'); return; }
      localStorage.setItem(TOKEN, r.data.token);
      $('pairPassword').value = '';
      history.replaceState(null, '', location.pathname);
      show('');
      startApp();
    } catch (e) {
      show('连不上电脑，请确认手机和电脑在同一个家庭网络，电脑上的手机记账已开启。');
    }
  }

  // --- the entry form --------------------------------------------------------------
  function setKind(kind) {
    state.kind = kind;
    document.querySelectorAll('.kind').forEach((b) => b.classList.toggle('selected', b.dataset.kind === kind));
    $('categoryRow').classList.toggle('hidden', kind === 'transfer');
    $('counterpartRow').classList.toggle('hidden', kind !== 'transfer');
    fillCategories();
  }

  function fillSelect(select, items, keep) {
    const old = keep || select.value;
    select.textContent = '';
    for (const it of items) {
      const o = document.createElement('option');
      o.value = it.code;
      o.textContent = it.name;
      select.appendChild(o);
    }
    if (items.some((it) => it.code === old)) select.value = old;
  }

  function fillCategories(keep) {
    if (!state.summary) return;
    fillSelect($('category'), state.kind === 'income' ? state.summary.income : state.summary.expense, keep);
  }

  function showAmount() { $('amount').textContent = state.amount || '0'; }

  function press(key) {
    let a = state.amount;
    if (key === 'back') a = a.slice(0, -1);
    else if (key === '.') { if (!a.includes('.')) a = (a || '0') + '.'; }
    else if (/\.\d\d$/.test(a)) return;            // two decimals at most
    else if (a.replace('.', '').length >= 11) return;
    else a = (a === '0' ? '' : a) + key;
    state.amount = a;
    showAmount();
  }

  function formEntry() {
    return {
      kind: state.kind,
      amount: state.amount,
      category: state.kind === 'transfer' ? '' : $('category').value,
      account: $('account').value,
      counterpart: state.kind === 'transfer' ? $('counterpart').value : '',
      date: $('date').value,
      note: $('note').value,
    };
  }

  function loadForm(e) {
    setKind(e.kind);
    state.amount = e.amount || '';
    showAmount();
    fillCategories(e.category);
    $('account').value = e.account;
    if (e.counterpart) $('counterpart').value = e.counterpart;
    $('date').value = e.date;
    $('note').value = e.note || '';
  }

  function clearForm() {
    state.amount = '';
    state.editing = null;
    showAmount();
    $('note').value = '';
    $('entryTitle').textContent = '记一笔';
    $('cancelEdit').classList.add('hidden');
    if (state.summary) $('date').value = state.summary.today;
  }

  async function save() {
    const entry = formEntry();
    if (!(parseFloat(entry.amount) > 0)) { show('请输入大于0的金额。'); return; }
    if (state.editing) {
      try {
        const r = await api('PUT', '/api/entries/' + state.editing, entry);
        if (r.status !== 200) { show(r.data.error || '修改没有保存。'); return; }
        show('已修改。', true);
        clearForm();
        refresh();
      } catch (e) {
        show('连不上电脑，修改没有保存，请稍后再试。');
      }
      return;
    }
    entry.id = newId();
    const q = queue();
    q.push(entry);
    saveQueue(q);
    clearForm();
    await sendWaiting();
  }

  // Sends the waiting entries in order; stops at the first that cannot reach the computer.
  async function sendWaiting() {
    if (state.sending) return;
    state.sending = true;
    let booked = 0;
    let stopped = false;
    try {
      for (;;) {
        const q = queue();
        if (!q.length) break;
        const entry = q[0];
        let r;
        try {
          r = await api('POST', '/api/entries', entry);
        } catch (e) {
          show('连不上电脑，记录已存在手机上，连上后会自动发送。');
          stopped = true;
          break;
        }
        if (r.status === 503 || r.status === 429 || r.status === 401) {
          if (r.status !== 401) show(r.data.error || '请稍后再试。');
          stopped = true;
          break;
        }
        saveQueue(queue().filter((x) => x.id !== entry.id));
        if (r.status === 200) { booked++; continue; }
        // Refused: the entry goes back into the form with the reason, nothing is lost.
        loadForm(entry);
        show(r.data.error || '这笔没有保存。');
        stopped = true;
        break;
      }
    } finally {
      state.sending = false;
      showWaiting();
    }
    if (booked) {
      if (!stopped) show(booked > 1 ? '已保存 ' + booked + ' 笔。' : '已保存。', true);
      refresh();
    }
  }

  function showWaiting() {
    const n = queue().length;
    $('waiting').textContent = n ? n + ' 笔待发送' : '';
    $('waiting').classList.toggle('hidden', !n);
  }

  // --- figures and lists ----------------------------------------------------------------
  function li(name, money, cls) {
    const item = document.createElement('li');
    const n = document.createElement('span');
    n.className = 'name';
    n.textContent = name;
    item.appendChild(n);
    if (money !== undefined) {
      const m = document.createElement('span');
      m.className = 'money' + (cls ? ' ' + cls : '');
      m.textContent = money;
      item.appendChild(m);
    }
    return item;
  }

  function render(s) {
    state.summary = s;
    $('member').textContent = s.member || '';
    $('dayIncome').textContent = s.day.income;
    $('dayExpense').textContent = s.day.expense;
    $('monthIncome').textContent = s.month.income;
    $('monthExpense').textContent = s.month.expense;
    fillCategories();
    fillSelect($('account'), s.accounts);
    fillSelect($('counterpart'), s.accounts);
    if (!$('date').value) $('date').value = s.today;

    const balances = $('balances');
    balances.textContent = '';
    for (const a of s.accounts) balances.appendChild(li(a.name, a.balance));

    const reminders = $('reminders');
    reminders.textContent = '';
    for (const r of s.reminders) reminders.appendChild(li(r));
    if (!s.reminders.length) reminders.appendChild(li('今天没有提醒。')).classList.add('empty');

    const list = $('entries');
    list.textContent = '';
    for (const e of s.entries) {
      const what = e.kind === 'transfer' ? e.accountName + ' → ' + e.counterpartName : e.categoryName;
      const item = li('', (e.kind === 'income' ? '+' : '-') + e.shown, e.kind === 'income' ? 'in' : 'out');
      const name = item.querySelector('.name');
      name.textContent = what;
      const sub = document.createElement('span');
      sub.className = 'sub';
      sub.textContent = e.date + (e.note ? ' · ' + e.note : '');
      name.appendChild(sub);
      if (e.mine) {
        const edit = document.createElement('button');
        edit.textContent = '修改';
        edit.addEventListener('click', () => startEdit(e));
        const del = document.createElement('button');
        del.textContent = '删除';
        del.addEventListener('click', () => remove(e));
        item.appendChild(edit);
        item.appendChild(del);
      }
      list.appendChild(item);
    }
    if (!s.entries.length) list.appendChild(li('还没有记录。')).classList.add('empty');
  }

  function startEdit(e) {
    loadForm(e);
    state.editing = e.number;
    $('entryTitle').textContent = '修改记录';
    $('cancelEdit').classList.remove('hidden');
    $('entryCard').scrollIntoView();
  }

  async function remove(e) {
    if (!confirm('删除这条记录？')) return;
    try {
      const r = await api('DELETE', '/api/entries/' + e.number);
      if (r.status !== 200) { show(r.data.error || '没有删除。'); return; }
      show('已删除。', true);
      refresh();
    } catch (x) {
      show('连不上电脑，没有删除，请稍后再试。');
    }
  }

  async function refresh() {
    try {
      const r = await api('GET', '/api/summary');
      if (r.status === 200) render(r.data);
      else if (r.status !== 401) show(r.data.error || '请稍后再试。');
    } catch (e) {
      show('连不上电脑，显示的是上次的数据。');
    }
  }

  function startApp() {
    $('pairing').classList.add('hidden');
    $('app').classList.remove('hidden');
    showWaiting();
    refresh().then(sendWaiting);
  }

  document.addEventListener('DOMContentLoaded', () => {
    $('pairButton').addEventListener('click', pair);
    document.querySelectorAll('.kind').forEach((b) => b.addEventListener('click', () => setKind(b.dataset.kind)));
    document.querySelectorAll('.pad button').forEach((b) => b.addEventListener('click', () => press(b.dataset.key)));
    $('save').addEventListener('click', save);
    $('cancelEdit').addEventListener('click', () => { clearForm(); show(''); });
    window.addEventListener('online', sendWaiting);
    setInterval(() => { if (queue().length && token()) sendWaiting(); }, 5000);
    if (token()) startApp(); else showPairing();
  });
})();
