#!/usr/bin/python3
"""The team's table of UI package items, and its checker.

The table lives in tools/ui_items/<package>.tsv, one line per item, tab-separated:

    item  kind  id  controllers  children  transitions  flags

item         the item name; its class is UI_ followed by it.
kind         component, button, combobox, progressbar, slider (items with a class);
             image, movieclip (fixed items without a class).
id           the item id (5 to 7 of [0-9a-z]); a panel of the game package has two,
             "portrait/landscape".
controllers  space-separated, in index order: NAME, NAME:COUNT or NAME:PAGE|PAGE|...
             ("button" alone is the button state controller with its four pages).
children     space-separated, in display-list order: CHILD:TYPE, where TYPE is a toolkit
             kind (graph image text richtext input list loader group button component
             combobox) or a class of the same package (UI_X, an instance of item X).
             CHILD=FIELD:TYPE when the field is not named after the child.
transitions  space-separated names in index order.
flags        comma-separated: idgen (id chosen by us, see below), hand (the class is
             completed by hand on top of the generated one), panel (game panel held
             twice, "X" and "X_Land", children bound by name), reg (no code names the
             class), fixed (an item that code reaches by URL or name; it has no class),
             plain (an item without class that other items use: the plain kind of a
             child listed as button, component or combo box, or an icon picture).

"-" stands for an empty column. Lines starting with "#" are comments.

Editor item rows are in registration order, which is ascending id order. Ids that we
choose ("idgen") fill the runs of items between two kept ids: for a run of k items
between kept ids LO and HI, take the shortest length L from 5 to 7 for which at least
k strings of L characters from [0-9a-z], not used elsewhere, lie strictly between LO
and HI in text order; of those m strings take the ones at positions round(j*(m+1)/(k+1)),
j = 1..k (counted from 1).

Run: tools/uitable.py [--quiet] checks both tables and prints their counts.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE_DIR = os.path.join(HERE, 'ui_items')

PACKAGES = {
    'EventEditor': {'id': 'glvlvwg8', 'table': 'editor.tsv', 'namespace': 'EventEditor'},
    'RunUI': {'id': '0z0cjbc5', 'table': 'game.tsv', 'namespace': 'RunUI'},
}
CLASS_KINDS = ('component', 'button', 'combobox', 'progressbar', 'slider')
ITEM_KINDS = CLASS_KINDS + ('image', 'movieclip')
CHILD_KINDS = ('graph', 'image', 'text', 'richtext', 'input', 'list', 'loader', 'group',
               'button', 'component', 'combobox')
FLAGS = ('idgen', 'hand', 'panel', 'reg', 'fixed', 'plain')
BUTTON_PAGES = ['up', 'down', 'over', 'selectedOver']
LAND_SUFFIX = '_Land'
ID_RE = re.compile(r'^[0-9a-z]{5,7}$')
NAME_RE = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
DIGITS = '0123456789abcdefghijklmnopqrstuvwxyz'

# What the class lists add up to; a transcription that differs from these is wrong.
EXPECTED = {
    'EventEditor': {'classes': 179, 'children': 1102, 'instances': 460, 'controllers': 119,
                    'state_controllers': 72, 'transitions': 2,
                    'kinds': {'button': 90, 'component': 85, 'combobox': 2,
                              'progressbar': 1, 'slider': 1}},
    'RunUI': {'classes': 36, 'children': 121, 'controllers': 19, 'state_controllers': 12,
              'transitions': 1, 'panels': 12,
              'kinds': {'component': 18, 'button': 17, 'progressbar': 1}},
}
FIXED = {'EventEditor': {'vtp3ja3', 'sixe2u'}}


class TableError(Exception):
    pass


class Controller:
    def __init__(self, name, pages):
        self.name, self.pages = name, pages

    def __repr__(self):
        return 'Controller(%r, %r)' % (self.name, self.pages)


class Child:
    def __init__(self, name, type_, field):
        self.name, self.type, self.field = name, type_, field

    @property
    def cls(self):
        """Item name of the class this child is an instance of, or None for a kind."""
        return self.type[3:] if self.type.startswith('UI_') else None


class Item:
    def __init__(self, line_no, name, kind, ids, controllers, children, transitions, flags):
        self.line_no = line_no
        self.name, self.kind, self.ids = name, kind, ids
        self.controllers, self.children = controllers, children
        self.transitions, self.flags = transitions, flags

    @property
    def id(self):
        return self.ids[0]

    @property
    def has_class(self):
        return not ({'fixed', 'plain'} & self.flags)

    @property
    def class_name(self):
        return 'UI_' + self.name

    def variants(self):
        """(item name, id) of every package item this row stands for."""
        if 'panel' in self.flags:
            return [(self.name, self.ids[0]), (self.name + LAND_SUFFIX, self.ids[1])]
        return [(self.name, self.ids[0])]


def _split(col):
    return [] if col == '-' else col.split()


def parse_controller(tok):
    name, _, pages = tok.partition(':')
    if not pages:
        return Controller(name, list(BUTTON_PAGES) if name == 'button' else ['', ''])
    if pages.isdigit():
        return Controller(name, [''] * int(pages))
    return Controller(name, pages.split('|'))


def parse_child(tok):
    head, sep, type_ = tok.rpartition(':')
    if not sep:
        raise TableError('child %r has no type' % tok)
    name, _, field = head.partition('=')
    return Child(name, type_, field or name)


def load(package):
    path = os.path.join(TABLE_DIR, PACKAGES[package]['table'])
    items = []
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            cols = line.split('\t')
            if len(cols) != 7:
                raise TableError('%s:%d: %d columns, expected 7' % (path, no, len(cols)))
            name, kind, ids, ctrls, children, trans, flags = cols
            try:
                items.append(Item(no, name, kind, ids.split('/'),
                                  [parse_controller(t) for t in _split(ctrls)],
                                  [parse_child(t) for t in _split(children)],
                                  _split(trans),
                                  set() if flags == '-' else set(flags.split(','))))
            except TableError as e:
                raise TableError('%s:%d: %s' % (path, no, e))
    return items


# ---- id arithmetic -------------------------------------------------------------------

def _to_int(s):
    v = 0
    for ch in s:
        v = v * 36 + DIGITS.index(ch)
    return v


def _to_str(v, length):
    out = []
    for _ in range(length):
        v, r = divmod(v, 36)
        out.append(DIGITS[r])
    return ''.join(reversed(out))


def _range_of_length(lo, hi, length):
    """Inclusive integer range of the strings of `length` strictly between lo and hi."""
    if len(lo) >= length:
        first = _to_int(lo[:length]) + 1       # lo[:length] <= lo, so the next one is above
    else:
        first = _to_int(lo + '0' * (length - len(lo)))  # lo padded is longer, so above lo
    if len(hi) > length:
        last = _to_int(hi[:length])           # a proper prefix of hi sorts before it
    else:
        last = _to_int(hi + '0' * (length - len(hi))) - 1
    return first, last


def ids_between(lo, hi, k, used):
    """The k ids chosen for a run of k items between kept ids lo and hi (rule above)."""
    for length in (5, 6, 7):
        first, last = _range_of_length(lo, hi, length)
        if last < first:
            continue
        taken = sorted(_to_int(u) for u in used
                       if len(u) == length and first <= _to_int(u) <= last)
        m = last - first + 1 - len(taken)
        if m < k:
            continue
        picks = []
        for j in range(1, k + 1):
            pos = int((j * (m + 1)) / (k + 1) + 0.5)  # 1-based among the free strings
            # map the pos-th free string back to a number, skipping used ones
            v = first + pos - 1
            for t in taken:
                if t <= v:
                    v += 1
            picks.append(_to_str(v, length))
        return picks
    raise TableError('no room for %d ids between %s and %s' % (k, lo, hi))


def expected_generated_ids(items, package):
    """Recompute the ids of the idgen rows from the kept ids around them."""
    regs = [it for it in items if it.has_class]
    used = {i for it in items if 'idgen' not in it.flags for i in it.ids}
    result, run, lo = {}, [], None
    for it in regs:
        if 'idgen' in it.flags:
            run.append(it)
            continue
        if run:
            if lo is None:
                raise TableError('%s: generated ids before the first kept id' % package)
            for r, i in zip(run, ids_between(lo, it.id, len(run), used)):
                result[r.name] = i
            run = []
        lo = it.id
    if run:
        raise TableError('%s: generated ids after the last kept id' % package)
    return result


# ---- checks --------------------------------------------------------------------------

def check(package, items):
    """Returns (errors, counts)."""
    errs = []
    err = lambda it, msg: errs.append('%s:%d %s: %s' % (PACKAGES[package]['table'],
                                                          it.line_no, it.name, msg))
    by_name = {}
    all_ids = {}
    for it in items:
        if not NAME_RE.match(it.name):
            err(it, 'bad item name')
        if it.name in by_name:
            err(it, 'item listed twice')
        by_name[it.name] = it
        if it.kind not in ITEM_KINDS:
            err(it, 'unknown kind %r' % it.kind)
        elif it.has_class != (it.kind in CLASS_KINDS) and 'plain' not in it.flags:
            err(it, 'kind %s does not fit its flags' % it.kind)
        bad = it.flags - set(FLAGS)
        if bad:
            err(it, 'unknown flags %s' % sorted(bad))
        if len(it.ids) != (2 if 'panel' in it.flags else 1):
            err(it, 'needs %d ids' % (2 if 'panel' in it.flags else 1))
        for i in it.ids:
            if not ID_RE.match(i):
                err(it, 'bad id %r' % i)
            if i in all_ids:
                err(it, 'id %s also used by %s' % (i, all_ids[i]))
            all_ids[i] = it.name
        fields = set()
        for f in ([c.name for c in it.controllers] + [c.field for c in it.children]
                  + it.transitions):
            if not NAME_RE.match(f):
                err(it, 'bad name %r' % f)
            if f in fields:
                err(it, 'field m_%s twice' % f)
            fields.add(f)
        names = [c.name for c in it.children]
        if len(set(names)) != len(names) and 'panel' in it.flags:
            err(it, 'a panel binds children by name, names must be unique')
        for c in it.controllers:
            if not c.pages:
                err(it, 'controller %s without pages' % c.name)
        if not it.has_class and (it.children or it.controllers or it.transitions):
            err(it, 'an item without class lists nothing')
    for it in items:
        for c in it.children:
            if c.cls is not None:
                ref = by_name.get(c.cls)
                if ref is None or not ref.has_class:
                    err(it, 'child %s: no class %s in this package' % (c.name, c.type))
                elif 'panel' in ref.flags:
                    err(it, 'child %s: a panel cannot be a child' % c.name)
            elif c.type not in CHILD_KINDS:
                err(it, 'child %s: unknown kind %r' % (c.name, c.type))
            elif c.type in ('button', 'component', 'combobox'):
                plain = [p for p in items if 'plain' in p.flags and p.kind == c.type]
                if not plain:
                    err(it, 'child %s: no plain %s item to build it from' % (c.name, c.type))
    # ids and registration order
    classes = [it for it in items if it.has_class]
    if package == 'EventEditor':
        order = [it.id for it in classes]
        if order != sorted(order):
            for a, b in zip(classes, classes[1:]):
                if not a.id < b.id:
                    err(b, 'id %s does not sort after %s (%s)' % (b.id, a.id, a.name))
        try:
            gen = expected_generated_ids(items, package)
            for it in classes:
                if 'idgen' in it.flags and gen.get(it.name) != it.id:
                    err(it, 'generated id should be %s' % gen.get(it.name))
        except TableError as e:
            errs.append(str(e))
        for f in FIXED.get(package, ()):
            if f not in all_ids:
                errs.append('%s: fixed item id %s missing' % (package, f))
        passes = {'pass_%d' % n for n in range(20)}
        missing = passes - set(by_name)
        if missing:
            errs.append('%s: fixed items missing: %s' % (package, sorted(missing)))
    counts = {
        'classes': len(classes),
        'children': sum(len(it.children) for it in classes),
        'instances': sum(1 for it in classes for c in it.children if c.cls),
        'controllers': sum(len(it.controllers) for it in classes),
        'state_controllers': sum(1 for it in classes for c in it.controllers
                                 if c.name == 'button'),
        'transitions': sum(len(it.transitions) for it in classes),
        'panels': sum(1 for it in classes if 'panel' in it.flags),
        'kinds': {},
        'fixed': sum(1 for it in items if 'fixed' in it.flags),
        'kept_ids': sum(1 for it in classes if 'idgen' not in it.flags),
    }
    for it in classes:
        counts['kinds'][it.kind] = counts['kinds'].get(it.kind, 0) + 1
    for k, v in EXPECTED[package].items():
        if counts.get(k) != v:
            errs.append('%s: %s is %r, the class lists give %r' % (package, k, counts.get(k), v))
    return errs, counts


def main(argv):
    quiet = '--quiet' in argv
    failed = False
    for package in PACKAGES:
        try:
            items = load(package)
            errs, counts = check(package, items)
        except TableError as e:
            errs, counts = [str(e)], {}
        for e in errs:
            print('error:', e)
        failed |= bool(errs)
        if not quiet:
            print('%s: %s' % (package, ', '.join('%s %s' % (k, v) for k, v in counts.items())))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
