#!/usr/bin/python3
"""Generator and lint of the UI packages, driven by the item table (tools/uitable.py).

    tools/uigen.py            add the table's items that the package files lack
                              (resources/UI/EventEditor.json, resources/UI/RunUI.json),
                              as skeletons with default sizes and a column layout
    tools/uigen.py --check    lint the package files against the table and check that the
                              generated C++ is up to date; exit 1 on errors
    tools/uigen.py --cpp      write the component classes and binders (src/ui_bindings/)
                              and the class shapes of the tests (tests/ui_bindings/generated/)

Once an item is in a package file, the file is the source of truth for its layout: the
generator never changes an item that exists, it only appends missing ones (and missing
default text styles). Hand edits therefore survive every run.
"""
import json
import os
import re
import struct
import sys

import uitable

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
UI_DIR = os.path.join(ROOT, 'resources', 'UI')

DESIGN = {'portrait': (720, 1280), 'landscape': (1280, 720)}
BAR_H = 98
MARGIN = 24
GAP = 10

# ---- default text styles ------------------------------------------------------------

def _st(size, color, **kw):
    d = {'font': 'default', 'size': size, 'color': color}
    d.update(kw)
    return d

STYLES = {
    'EventEditor': {
        'title': _st(32, '#FFFFFF', bold=True, align='center', valign='middle'),
        'body': _st(28, '#1F2328', valign='middle'),
        'bodyCenter': _st(28, '#1F2328', align='center', valign='middle'),
        'secondary': _st(24, '#6B7280', valign='middle'),
        'header': _st(22, '#6B7280', bold=True, valign='middle'),
        'disabled': _st(28, '#B0B7C3', valign='middle'),
        'button': _st(28, '#FFFFFF', align='center', valign='middle'),
        'buttonPlain': _st(28, '#1F2328', align='center', valign='middle'),
        'input': _st(28, '#1F2328', valign='middle', promptColor='#B0B7C3'),
        'dialogTitle': _st(32, '#1F2328', bold=True, align='center', valign='middle'),
        'dialogBody': _st(28, '#1F2328', align='center', valign='middle'),
        'toast': _st(26, '#FFFFFF', align='center', valign='middle'),
        'popup': _st(24, '#FFFFFF', align='center', valign='middle'),
    },
    'RunUI': {
        'text': _st(28, '#FFFFFF', valign='middle'),
        'textCenter': _st(28, '#FFFFFF', align='center', valign='middle'),
        'name': _st(28, '#FFD66B', valign='middle'),
        'title': _st(32, '#FFD66B', bold=True, align='center', valign='middle'),
        'hud': _st(24, '#FFFFFF', valign='middle', outline=2, outlineColor='#1B2440'),
        'button': _st(28, '#FFFFFF', align='center', valign='middle'),
        'small': _st(22, '#C9D6FF', valign='middle'),
        'input': _st(28, '#FFFFFF', valign='middle', promptColor='#8A96C0'),
    },
}

# ---- item categories for default sizes ----------------------------------------------

def _is_bar(row):
    return row.kind == 'component' and row.name.endswith('Bar')


def _button_family(name):
    low = name.lower()
    for key, fam in (('orange', 'orange'), ('green', 'green'), ('red', 'red')):
        if key in low:
            return fam
    return 'plain'


def _button_mode(name):
    if 'Radio' in name:
        return 'radio'
    if any(k in name for k in ('Check', 'Switch')):
        return 'check'
    return 'common'


def _is_row(row):
    return row.kind == 'button' and bool(re.search(r'Ite[mn]|LongButton|Tag', row.name))


class Skeleton:
    """Builds skeleton items of one package from its table rows."""

    def __init__(self, package, rows, existing=None):
        self.package = package
        self.rows = {r.name: r for r in rows}
        self.sizes = {}
        # items already in the package keep their sizes; new items are laid out around them
        for it in existing or ():
            if _num_pair(it.get('size')):
                self.sizes[(it['name'], 'portrait')] = list(it['size'])
                if it['name'].endswith(uitable.LAND_SUFFIX):
                    base = it['name'][:-len(uitable.LAND_SUFFIX)]
                    self.sizes[(base, 'landscape')] = list(it['size'])
        self.editor = package == 'EventEditor'

    # sizes -----------------------------------------------------------------------
    def size_of(self, name, orientation='portrait'):
        key = (name, orientation)
        if key not in self.sizes:
            self.sizes[key] = self._size(self.rows[name], orientation)
        return self.sizes[key]

    def _size(self, row, orientation):
        w, h = DESIGN[orientation]
        if 'panel' in row.flags:
            return [w, h]
        if row.kind == 'component':
            if _is_bar(row):
                return [720, BAR_H]
            if self._is_screen(row):
                return [720, 1280]
            return [720, self._column(row, 720, None)[1]]
        if row.kind == 'button':
            kinds = {c.type for c in row.children}
            if _is_row(row):
                return [720, 88]
            if 'input' in kinds:
                return [480, 160] if 'MultiLine' in row.name else [480, 72]
            if row.name == 'MaskBtn':
                return [720, 1280]
            if 'text' not in kinds and 'richtext' not in kinds:
                return [72, 72]
            if _button_mode(row.name) != 'common':
                return [240, 72]
            return [200, 72]
        if row.kind == 'combobox':
            return [300, 72]
        if row.kind == 'slider':
            return [300, 48]
        if row.kind == 'progressbar':
            return [200, 24]
        if row.kind == 'movieclip':
            return [48, 48]
        if row.kind == 'image':
            if row.name.startswith('icon_'):
                return [48, 48]
            return [64, 96] if row.name == 'DefaultCharacter' else [32, 32]
        return [100, 100]

    def _is_screen(self, row):
        for c in row.children:
            if c.name == 'top' and c.cls and _is_bar(self.rows[c.cls]):
                return True
        return False

    # children ----------------------------------------------------------------------
    def _child_size(self, c, width):
        inner = width - 2 * MARGIN
        t = c.type
        if c.cls:
            return list(self.size_of(c.cls))
        return {
            'graph': [inner, 2], 'image': [48, 48], 'text': [inner, 40],
            'richtext': [inner, 120], 'input': [inner, 72], 'list': [width, 400],
            'loader': [120, 120], 'group': [0, 0], 'button': [inner, 120],
            'component': [inner, 120], 'combobox': [300, 72],
        }[t]

    def _column(self, row, width, height):
        """Places the children of a component in a column. Returns (children, height)."""
        top = None
        for c in row.children:
            if c.name == 'top' and c.cls and _is_bar(self.rows[c.cls]):
                top = c
        lists = [c for c in row.children if c.type == 'list']

        def run(list_h):
            y = (BAR_H + 16) if top else MARGIN
            placed = []
            for i, c in enumerate(row.children):
                size = self._child_size(c, width)
                if c is top:
                    placed.append((c, [0, 0], size, {}))
                    continue
                if i == 0 and c.type in ('graph', 'image'):
                    placed.append((c, [0, 0], None, {}))  # background: full size
                    continue
                if c.cls == 'MaskBtn':
                    placed.append((c, [0, 0], None, {'visible': False}))
                    continue
                if c.type == 'list' and list_h is not None:
                    size = [width, list_h]
                x = 0 if size[0] > width - 2 * MARGIN else MARGIN
                placed.append((c, [x, y], size, {}))
                if c.type != 'group':
                    y += size[1] + GAP
            return placed, y

        if height is None:
            placed, y = run(None)
            return placed, max(BAR_H, y + MARGIN - GAP)
        placed, y = run(0)
        spare = height - y - MARGIN
        list_h = max(160, spare // len(lists) - GAP) if lists else None
        placed, y = run(list_h)
        return placed, height

    def _bar(self, row, w, h):
        """A bar: back button at the left, other buttons at the right, title centred."""
        placed = []
        left, right = 12, w - 12
        graphs = 0
        for c in row.children:
            t = c.type
            if c.cls == 'MaskBtn':
                placed.append((c, [0, 0], list(self.size_of('MaskBtn')), {'visible': False}))
            elif c.cls:
                size = list(self.size_of(c.cls))
                y = (h - size[1]) // 2
                if c.cls == 'BackButton':
                    placed.append((c, [left, y], size, {}))
                    left += size[0] + 8
                else:
                    right -= size[0]
                    placed.append((c, [right, y], size, {}))
                    right -= 8
            elif t == 'graph':
                placed.append((c, [0, 0] if graphs == 0 else [0, h - 1],
                               [w, h] if graphs == 0 else [w, 1], {}))
                graphs += 1
            elif t in ('text', 'input', 'richtext'):
                placed.append((c, [120, 0], [w - 240, h], {}))
            elif t == 'list':
                placed.append((c, [0, h], [w, 400], {'visible': False}))
            else:
                placed.append((c, [w - 240 - 40, (h - 32) // 2], [32, 32], {}))
        return placed

    def _overlay(self, row, w, h):
        """Button children sit on top of each other inside the button."""
        placed = []
        images = 0
        row_like = _is_row(row)
        graphs = 0
        for c in row.children:
            t = c.type
            if c.cls:
                size = list(self.size_of(c.cls))
                placed.append((c, [max(0, w - size[0] - MARGIN) if row_like else 0,
                                   (h - size[1]) // 2], size, {}))
            elif t == 'graph':
                if graphs == 0:
                    placed.append((c, [0, 0], [w, h], {}))
                else:
                    placed.append((c, [0, h - 1], [w, 1], {}))
                graphs += 1
            elif t in ('image', 'loader'):
                s = min(48, h - 8) if not row_like else 48
                x = (w - s) // 2 if not row_like else (MARGIN if t == 'loader' else w - s - MARGIN)
                if t == 'image' and images == 0 and self.package == 'RunUI':
                    placed.append((c, [0, 0], [w, h], {}))
                else:
                    placed.append((c, [x, (h - s) // 2], [s, s], {}))
                if t == 'image':
                    images += 1
            elif t in ('text', 'richtext'):
                if c.name == 'title':
                    x = MARGIN if row_like else 0
                    placed.append((c, [x, 0], [w - x, h], {}))
                else:
                    placed.append((c, [w // 2, 0], [w // 2 - MARGIN, h], {}))
            elif t == 'input':
                placed.append((c, [16, 0], [w - 32, h], {}))
            else:
                placed.append((c, [0, 0], [w, h], {}))
        return placed

    # json ----------------------------------------------------------------------------
    def _child_json(self, row, c, xy, size, extra, parent_size, screen):
        d = {}
        if c.cls:
            d['type'] = 'item'
            d['name'] = c.name
            d['ref'] = c.cls
        elif c.type in ('button', 'component', 'combobox'):
            plain = next(r for r in self.rows.values() if 'plain' in r.flags and r.kind == c.type)
            d['type'] = 'item'
            d['name'] = c.name
            d['ref'] = plain.name
        else:
            d['type'] = c.type
            d['name'] = c.name
        d['xy'] = xy
        d['size'] = size if size is not None else list(parent_size)
        d.update(extra)
        ed = self.editor
        if c.type == 'graph':
            if _is_bar(row) and xy == [0, 0]:
                d['fill'] = '#2D3142'
            elif size is None:
                d['fill'] = ('#F4F5F7' if screen else '#FFFFFF') if ed else '#1B2440'
                if not ed:
                    d['alpha'] = 0.88
            elif row.kind == 'button' and xy == [0, 0]:
                fam = _button_family(row.name)
                d['fill'] = {'orange': '#FF8A3D', 'green': '#3DBE7A', 'red': '#E5484D'}.get(
                    fam, '#FFFFFF')
            else:
                d['fill'] = '#E1E4E8'
        elif c.type == 'image' and (size is None or (not ed and d['size'] == list(parent_size))):
            # a full-size first picture is the item's own backdrop
            d['sprite'] = 'win' if not ed else 'white'
            if not ed and any(k.name == 'button' for k in row.controllers):
                d['sprite'] = 'win_sel'
                d['rules'] = {'display': {'controller': 'button', 'pages': [1, 3]}}
        elif c.type in ('text', 'richtext'):
            if ed:
                if row.kind == 'button' and c.name == 'title':
                    fam = _button_family(row.name)
                    d['style'] = 'button' if fam != 'plain' else 'buttonPlain'
                    if _is_row(row):
                        d['style'] = 'body'
                elif _is_bar(row):
                    d['style'] = 'title'
                else:
                    d['style'] = 'body'
            else:
                d['style'] = 'button' if row.kind == 'button' and c.name == 'title' else 'text'
            d['text'] = ''
        elif c.type == 'input':
            d['style'] = 'title' if ed and _is_bar(row) else 'input'
            d['prompt'] = ''
        elif c.type == 'list':
            d['layout'] = 'column'
            d['scroll'] = 'vertical'
            d['clip'] = True
        elif c.type == 'loader':
            d['fill'] = 'scale'
            d['align'] = 'center'
        return d

    def item_json(self, row, name, id_, orientation='portrait'):
        item = {'id': id_, 'name': name, 'kind': row.kind}
        size = self.size_of(row.name, orientation)
        item['size'] = list(size)
        if row.kind == 'button':
            item['mode'] = _button_mode(row.name)
            item['sound'] = self.editor
        if row.kind == 'image':
            item['sprite'] = {'DefaultCharacter': 'char_default'}.get(
                row.name, 'g_%s_d' % row.name[5:] if row.name.startswith('icon_') else row.name)
            return item
        if row.kind == 'movieclip':
            item['frames'] = ['loading_%d' % i for i in range(8)]
            item['interval'] = 0.08
            item['loop'] = True
            return item
        if row.controllers:
            item['controllers'] = [{'name': c.name, 'pages': list(c.pages)}
                                   for c in row.controllers]
        w, h = size
        if _is_bar(row):
            placed = self._bar(row, w, h)
        elif row.kind == 'component':
            placed, _ = self._column(row, w, h)
        else:
            placed = self._overlay(row, w, h)
        screen = row.kind == 'component' and (self._is_screen(row) or 'panel' in row.flags)
        item['children'] = [self._child_json(row, c, xy, sz, ex, size, screen)
                            for c, xy, sz, ex in placed]
        if row.transitions:
            item['transitions'] = [self._transition(row, t) for t in row.transitions]
        if row.kind == 'combobox':
            item.update({'items': [], 'values': [], 'dropdown': 'BGList_popup',
                         'visibleItemCount': 8})
        if row.kind in ('progressbar', 'slider'):
            item.update({'min': 0, 'max': 100, 'value': 50})
        return item

    def _transition(self, row, name):
        # Something visible that the hand edit can refine: the first child fades in.
        target = row.children[0].name if row.children else ''
        return {'name': name, 'autoPlay': False,
                'items': [{'target': target, 'type': 'alpha', 'time': 0, 'duration': 0.2,
                           'ease': 'linear', 'start': 0, 'end': 1}]}

    def items_for(self, row):
        if 'panel' in row.flags:
            return [self.item_json(row, row.name, row.ids[0], 'portrait'),
                    self.item_json(row, row.name + uitable.LAND_SUFFIX, row.ids[1], 'landscape')]
        return [self.item_json(row, row.name, row.id)]


# ---- package files ------------------------------------------------------------------

def package_path(package):
    return os.path.join(UI_DIR, package + '.json')


def load_package(package):
    path = package_path(package)
    if not os.path.exists(path):
        return None
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def _fmt(v, indent, width=150):
    one = json.dumps(v, ensure_ascii=False, separators=(', ', ': '))
    if len(one) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return one
    pad = ' ' * (indent + 2)
    if isinstance(v, dict):
        parts = ['%s%s: %s' % (pad, json.dumps(k, ensure_ascii=False), _fmt(x, indent + 2, width))
                 for k, x in v.items()]
        return '{\n' + ',\n'.join(parts) + '\n' + ' ' * indent + '}'
    parts = [pad + _fmt(x, indent + 2, width) for x in v]
    return '[\n' + ',\n'.join(parts) + '\n' + ' ' * indent + ']'


def dump_package(doc):
    """One child, sprite or style per line; items spread over lines. Stable and diffable."""
    return _fmt(doc, 0) + '\n'


def _read_exact(path):
    """The file's text as stored (no newline translation), or None."""
    if not os.path.exists(path):
        return None
    with open(path, encoding='utf-8', newline='') as f:
        return f.read()


def save_package(package, doc):
    """Writes the package file; returns whether any byte changed."""
    path = package_path(package)
    text = dump_package(doc)
    if _read_exact(path) == text:
        return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='') as f:
        f.write(text)
    os.replace(tmp, path)
    return True


def writer_changes(package, rows):
    """Errors when the plain run of this tool would change a byte of the package
    file: items or styles to add, or a layout other than the writer's own."""
    path = package_path(package)
    rel = os.path.relpath(path, ROOT)
    text = _read_exact(path)
    if text is None:
        return []  # the lint reports the missing file
    try:
        doc = json.loads(text)
    except ValueError as x:
        return ['%s: not JSON (%s)' % (rel, x)]
    added = merge(package, rows, doc)
    if dump_package(doc) == text:
        return []
    if added:
        return ['%s: the table has items the file lacks (%s); run tools/uigen.py' % (rel, ', '.join(added))]
    return ['%s: not in the form tools/uigen.py writes it; run tools/uigen.py and commit the result' % rel]


def new_package(package):
    return {'name': package, 'id': uitable.PACKAGES[package]['id'], 'atlases': ['atlas0'],
            'sprites': {}, 'styles': {}, 'items': []}


def merge(package, rows, doc):
    """Appends the table's items that doc lacks; returns the names added."""
    skel = Skeleton(package, rows, doc.get('items', []))
    have = {it.get('name') for it in doc.get('items', [])}
    added = []
    for k, v in (('name', package), ('id', uitable.PACKAGES[package]['id']),
                 ('atlases', ['atlas0']), ('sprites', {}), ('styles', {}), ('items', [])):
        doc.setdefault(k, v)
    for k, v in STYLES[package].items():
        doc['styles'].setdefault(k, v)
    for row in rows:
        for item in skel.items_for(row):
            if item['name'] not in have:
                doc['items'].append(item)
                added.append(item['name'])
    return added


# ---- lint ---------------------------------------------------------------------------

CHILD_TYPES = ('graph', 'image', 'text', 'richtext', 'input', 'list', 'loader', 'group', 'item')
PLAIN_KINDS = ('button', 'component', 'combobox')
TRANSITION_TYPES = ('xy', 'size', 'alpha', 'scale', 'rotation', 'visible', 'color')


def _png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        return None
    return struct.unpack('>II', head[16:24])


def _num_pair(v):
    return isinstance(v, list) and len(v) == 2 and all(isinstance(x, (int, float)) for x in v)


def _page_count(pages):
    """A controller's pages are a list of names or a count (the loader takes both)."""
    if isinstance(pages, bool):
        return 0
    if isinstance(pages, int):
        return max(pages, 0)
    return len(pages) if isinstance(pages, list) else 0


def lint(package, rows, doc, check_atlas=True):
    errs = []
    e = errs.append
    if doc is None:
        return ['%s: package file missing' % package]
    if doc.get('name') != package:
        e('%s: name is %r' % (package, doc.get('name')))
    if doc.get('id') != uitable.PACKAGES[package]['id']:
        e('%s: id is %r' % (package, doc.get('id')))
    items = doc.get('items', [])
    by_name, by_id = {}, {}
    for it in items:
        n, i = it.get('name'), it.get('id')
        if n in by_name:
            e('%s: item %s twice' % (package, n))
        if i in by_id:
            e('%s: id %s used by %s and %s' % (package, i, by_id[i], n))
        if not isinstance(i, str) or not uitable.ID_RE.match(i):
            e('%s: item %s has a bad id %r' % (package, n, i))
        by_name[n], by_id[i] = it, n
    sprites = doc.get('sprites', {})
    styles = doc.get('styles', {})
    atlases = doc.get('atlases', [])
    # sprites against their atlases
    if check_atlas:
        dims = {}
        for a in atlases:
            p = os.path.join(UI_DIR, '%s@%s.png' % (package, a))
            dims[a] = _png_size(p) if os.path.exists(p) else None
            if dims[a] is None:
                e('%s: atlas %s missing or not a PNG' % (package, p))
        for sn, s in sprites.items():
            a = s.get('atlas')
            r = s.get('rect')
            if a not in atlases:
                e('%s: sprite %s on unknown atlas %r' % (package, sn, a))
                continue
            if not (isinstance(r, list) and len(r) == 4):
                e('%s: sprite %s has a bad rect' % (package, sn))
                continue
            if dims.get(a) and (r[0] < 0 or r[1] < 0 or r[0] + r[2] > dims[a][0]
                                or r[1] + r[3] > dims[a][1]):
                e('%s: sprite %s lies outside its atlas' % (package, sn))
            sl = s.get('slice')
            if sl is not None and (len(sl) != 4 or sl[0] + sl[2] > r[2] or sl[1] + sl[3] > r[3]):
                e('%s: sprite %s has a bad slice' % (package, sn))

    def sprite_ref(where, name):
        if name not in sprites:
            e('%s: %s uses unknown sprite %r' % (package, where, name))

    def check_bg(where, bg, ctrls):
        if not isinstance(bg, dict):
            e('%s: %s background is not an object' % (package, where))
            return
        if 'sprite' in bg:
            sprite_ref(where, bg['sprite'])
        bp = bg.get('byPage')
        if bp:
            c = bp.get('controller')
            if c not in ctrls:
                e('%s: %s background follows unknown controller %r' % (package, where, c))
            for k, v in bp.items():
                if k != 'controller':
                    sprite_ref(where, v)
                    if c in ctrls and not (k.isdigit() and int(k) < ctrls[c]):
                        e('%s: %s background names page %s of %s' % (package, where, k, c))

    # every item: structure
    for it in items:
        n = it.get('name')
        w = '%s' % n
        kind = it.get('kind')
        if kind not in uitable.ITEM_KINDS:
            e('%s: item %s has unknown kind %r' % (package, n, kind))
        if not _num_pair(it.get('size')):
            e('%s: item %s has a bad size' % (package, n))
        ctrls = {}
        for c in it.get('controllers', []):
            n_pages = _page_count(c.get('pages'))
            if not n_pages:
                e('%s: %s controller %s has no pages' % (package, w, c.get('name')))
            ctrls[c.get('name')] = n_pages
        if 'background' in it:
            check_bg(w, it['background'], ctrls)
        if kind == 'image' and 'sprite' in it:
            sprite_ref(w, it['sprite'])
        if kind == 'movieclip':
            for f in it.get('frames', []):
                sprite_ref(w, f)
        if kind == 'combobox' and it.get('dropdown') and it['dropdown'] not in by_name:
            e('%s: %s dropdown %r is no item' % (package, w, it['dropdown']))
        if kind == 'combobox' and len(it.get('items', [])) != len(it.get('values', [])):
            e('%s: %s items and values differ in length' % (package, w))
        if 'related' in it:
            # a radio's related controller lives in the parent; checked where it is used
            pass
        names = set()
        groups = {c.get('name') for c in it.get('children', []) if c.get('type') == 'group'}
        for c in it.get('children', []):
            cn = c.get('name')
            cw = '%s.%s' % (n, cn)
            if cn in names:
                e('%s: %s child name used twice' % (package, cw))
            names.add(cn)
            t = c.get('type')
            if t not in CHILD_TYPES:
                e('%s: %s has unknown type %r' % (package, cw, t))
            if t == 'item' and c.get('ref') not in by_name:
                e('%s: %s refers to missing item %r' % (package, cw, c.get('ref')))
            for k in ('xy', 'size', 'pivot'):
                if k in c and not _num_pair(c[k]):
                    e('%s: %s bad %s' % (package, cw, k))
            if 'style' in c and c['style'] not in styles:
                e('%s: %s uses unknown style %r' % (package, cw, c['style']))
            if 'sprite' in c:
                sprite_ref(cw, c['sprite'])
            if 'group' in c and c['group'] not in groups:
                e('%s: %s is in unknown group %r' % (package, cw, c['group']))
            if t == 'list' and c.get('defaultItem') and c['defaultItem'] not in by_name:
                e('%s: %s default item %r is no item' % (package, cw, c['defaultItem']))
            for k in ('url', 'icon'):
                u = c.get(k)
                if isinstance(u, str) and u.startswith('ui://'):
                    if u[5:13] == doc.get('id') and u[13:] not in by_id:
                        e('%s: %s %s %s names no item of the package' % (package, cw, k, u))
            if t == 'item' and 'background' in c:
                # An instance's own background follows the controllers of the item it shows.
                ref = by_name.get(c.get('ref')) or {}
                check_bg(cw, c['background'], {x.get('name'): _page_count(x.get('pages')) for x in ref.get('controllers') or []})
            for rn, rule in (c.get('rules') or {}).items():
                rc = rule.get('controller')
                if rc not in ctrls:
                    e('%s: %s rule %s follows unknown controller %r' % (package, cw, rn, rc))
                    continue
                pages = rule.get('pages', []) + [int(k) for k in rule.get('values', {})]
                for p in pages:
                    if not (isinstance(p, int) and 0 <= p < ctrls[rc]):
                        e('%s: %s rule %s names page %r of %s' % (package, cw, rn, p, rc))
            oc = c.get('onClick', {}).get('setPage')
            if oc and (oc[0] not in ctrls or not 0 <= oc[1] < ctrls[oc[0]]):
                e('%s: %s onClick.setPage %r does not fit the controllers' % (package, cw, oc))
        for t in it.get('transitions', []):
            for tr in t.get('items', []):
                if tr.get('target') and tr['target'] not in names:
                    e('%s: %s transition %s targets unknown child %r'
                      % (package, n, t.get('name'), tr['target']))
                if tr.get('type') not in TRANSITION_TYPES:
                    e('%s: %s transition %s has an item of unknown type %r'
                      % (package, n, t.get('name'), tr.get('type')))

    # every table row: the exact class shape
    rows_by_name = {r.name: r for r in rows}

    def child_fits(c, jc):
        t = jc.get('type')
        if c.cls:
            return t == 'item' and jc.get('ref') == c.cls
        if c.type in PLAIN_KINDS:
            ref = rows_by_name.get(jc.get('ref'))
            return t == 'item' and ref is not None and not ref.has_class and ref.kind == c.type
        return t == c.type

    for row in rows:
        for vname, vid in row.variants():
            it = by_name.get(vname)
            if it is None:
                e('%s: item %s missing' % (package, vname))
                continue
            if it.get('id') != vid:
                e('%s: item %s has id %r, the table says %s' % (package, vname, it.get('id'), vid))
            if it.get('kind') != row.kind:
                e('%s: item %s is a %s, the table says %s'
                  % (package, vname, it.get('kind'), row.kind))
            jc = [c.get('name') for c in it.get('controllers', [])]
            if jc != [c.name for c in row.controllers]:
                e('%s: item %s controllers %s, the table says %s'
                  % (package, vname, jc, [c.name for c in row.controllers]))
            if row.kind == 'button' and 'button' in jc and jc and \
                    _page_count(it['controllers'][jc.index('button')].get('pages')) != 4:
                e('%s: item %s state controller needs its 4 pages' % (package, vname))
            # A page count that the table gives is exact; ["", ""] leaves it to the design.
            if jc == [c.name for c in row.controllers]:
                for c, jctrl in zip(row.controllers, it.get('controllers', [])):
                    want, got = _explicit_pages(c), _page_count(jctrl.get('pages'))
                    if want and got != want:
                        e('%s: item %s controller %s has %d pages, the table says %d'
                          % (package, vname, c.name, got, want))
            jt = [t.get('name') for t in it.get('transitions', [])]
            if jt != row.transitions:
                e('%s: item %s transitions %s, the table says %s'
                  % (package, vname, jt, row.transitions))
            kids = it.get('children', [])
            if 'panel' in row.flags:
                got = {c.get('name'): c for c in kids}
                for c in row.children:
                    if c.name not in got:
                        e('%s: panel %s lacks child %s' % (package, vname, c.name))
                    elif not child_fits(c, got[c.name]):
                        e('%s: panel %s child %s is not of %s' % (package, vname, c.name, c.type))
            else:
                if len(kids) != len(row.children):
                    e('%s: item %s has %d children, the table says %d'
                      % (package, vname, len(kids), len(row.children)))
                for i, (c, j) in enumerate(zip(row.children, kids)):
                    if c.name != j.get('name') or not child_fits(c, j):
                        e('%s: item %s child %d is %s %s, the table says %s %s'
                          % (package, vname, i, j.get('name'), j.get('ref', j.get('type')),
                             c.name, c.type))
    known = {v for r in rows for v, _ in r.variants()}
    extra = [n for n in by_name if n not in known]
    return errs, extra


# ---- C++ emission -------------------------------------------------------------------
# The component classes (src/ui_bindings/editor/ and game/), the binders, and the
# class shapes the instantiation test builds every class against
# (tests/ui_bindings/generated/). Every file written here starts with GENERATED_MARK;
# files with the mark that the table no longer produces are removed, files without
# it (the hand-written classes) are never touched.

GENERATED_MARK = '// Generated by tools/uigen.py'
SRC_DIR = os.path.join(ROOT, 'src', 'ui_bindings')
TEST_GEN_DIR = os.path.join(ROOT, 'tests', 'ui_bindings', 'generated')
CPP_DIRS = {'EventEditor': 'editor', 'RunUI': 'game'}
BINDERS = {'EventEditor': 'EventEditorBinder', 'RunUI': 'RunUIBinder'}

# Toolkit class and header of each item kind and child type.
KIND_CLASS = {
    'component': ('ui::Component', 'ui/component.h'),
    'button': ('ui::Button', 'ui/button.h'),
    'combobox': ('ui::ComboBox', 'ui/combobox.h'),
    'progressbar': ('ui::ProgressBar', 'ui/progressbar.h'),
    'slider': ('ui::Slider', 'ui/slider.h'),
    'graph': ('ui::Graph', 'ui/graph.h'),
    'image': ('ui::Image', 'ui/image.h'),
    'text': ('ui::TextField', 'ui/text.h'),
    'richtext': ('ui::RichTextField', 'ui/text.h'),
    'input': ('ui::TextInput', 'ui/textinput.h'),
    'list': ('ui::List', 'ui/list.h'),
    'loader': ('ui::Loader', 'ui/loader.h'),
    'group': ('ui::Group', 'ui/component.h'),
}
TRANSITION_HEADER = 'ui/transition.h'


def _table_file(package):
    return 'tools/ui_items/' + uitable.PACKAGES[package]['table']


def _mark(package):
    return '%s from %s; change the table and run tools/uigen.py --cpp.' % (
        GENERATED_MARK, _table_file(package))


def _gen_name(row):
    """Name of the generated class: UI_X, or UI_X_Gen under a hand-written UI_X."""
    return row.class_name + ('_Gen' if 'hand' in row.flags else '')


def _child_type(c):
    return c.type if c.cls else KIND_CLASS[c.type][0]


def _fwd_kinds(types):
    names = sorted({KIND_CLASS[t][0][4:] for t in types})
    return 'namespace ui {\n%s}  // namespace ui\n' % ''.join('class %s;\n' % n for n in names) if names else ''


def _q(s):
    return '"%s"' % s


def emit_class(package, row):
    """(header, includes of its definitions, definitions) of the class of one table row."""
    ns = uitable.PACKAGES[package]['namespace']
    d = CPP_DIRS[package]
    cls = _gen_name(row)
    final = row.class_name
    base, base_h = KIND_CLASS[row.kind]
    panel = 'panel' in row.flags
    kinds = [c.type for c in row.children if not c.cls]
    classes = sorted({c.type for c in row.children if c.cls})
    fwd_classes = sorted(set(classes) | ({final} if final != cls else set()))

    h = [_mark(package), '#pragma once', '', '#include "%s"' % base_h, '']
    fk = _fwd_kinds(k for k in kinds if KIND_CLASS[k][0] != base)
    if fk:
        h += [fk]
    h += ['namespace %s {' % ns, '']
    for fc in fwd_classes:
        h.append('class %s;' % fc)
    if fwd_classes:
        h.append('')
    if panel:
        h.append('// Item "%s" (portrait) and "%s%s" (landscape) of the package %s; children bound'
                 % (row.name, row.name, uitable.LAND_SUFFIX, package))
        h.append('// by name. %s adds the computed URL and CreateInstance.' % final)
    else:
        h.append('// Item "%s" (%s) of the package %s.' % (row.name, row.kind, package))
        if cls != final:
            h.append('// Completed by the hand-written %s.' % final)
    h.append('class %s : public %s {' % (cls, base))
    h.append('public:')
    if not panel:
        h.append('    static constexpr const char* URL = "ui://%s%s";' % (uitable.PACKAGES[package]['id'], row.id))
        h.append('    static %s* CreateInstance();' % final)
        h.append('')
    for c in row.controllers:
        h.append('    ui::Controller* m_%s = nullptr;' % c.name)
    for c in row.children:
        h.append('    %s* m_%s = nullptr;' % (_child_type(c), c.field))
    for t in row.transitions:
        h.append('    ui::Transition* m_%s = nullptr;' % t)
    if row.controllers or row.children or row.transitions:
        h.append('')
    h.append('    void OnConstruct() override;')
    h.append('};')
    h += ['', '}  // namespace %s' % ns, '']

    incs = {'ui_bindings/bind.h', 'ui_bindings/%s/%s.h' % (d, cls)}
    if final != cls:
        incs.add('ui_bindings/%s/%s.h' % (d, final))
    for k in kinds:
        incs.add(KIND_CLASS[k][1])
    for c in classes:
        incs.add('ui_bindings/%s/%s.h' % (d, c))
    if row.transitions:
        incs.add(TRANSITION_HEADER)
    s = []
    if not panel:
        s.append('%s* %s::CreateInstance() {' % (final, cls))
        s.append('    return ComponentBinding::Create<%s>("%s", "%s", "%s");' % (final, package, row.name, final))
        s.append('}')
        s.append('')
    s.append('void %s::OnConstruct() {' % cls)
    s.append('    %s::OnConstruct();' % base)
    item = _q(row.name)
    if row.controllers or row.children or row.transitions:
        s.append('    const char* item = %s;' % item)
    for i, c in enumerate(row.controllers):
        s.append('    m_%s = ComponentBinding::Controller(*this, item, %d, "%s");' % (c.name, i, c.name))
    for i, c in enumerate(row.children):
        t = _child_type(c)
        if panel:
            s.append('    m_%s = ComponentBinding::ChildByName<%s>(*this, item, "%s", "%s");'
                     % (c.field, t, c.name, t))
        else:
            s.append('    m_%s = ComponentBinding::Child<%s>(*this, item, %d, "%s", "%s");'
                     % (c.field, t, i, c.name, t))
    for i, t in enumerate(row.transitions):
        s.append('    m_%s = ComponentBinding::Transition(*this, item, %d, "%s");' % (t, i, t))
    s.append('}')
    return '\n'.join(h), incs, '\n'.join(s)


# Classes per generated source file: every source parses the toolkit's headers once,
# so grouping keeps the build short; each class still has its own header.
CLASSES_PER_SOURCE = 12


def emit_sources(package, rows):
    """{file name: text} of the generated sources of one package's classes."""
    ns = uitable.PACKAGES[package]['namespace']
    classes = [r for r in rows if r.has_class]
    out = {}
    for n in range(0, len(classes), CLASSES_PER_SOURCE):
        group = classes[n:n + CLASSES_PER_SOURCE]
        incs, bodies = set(), []
        for row in group:
            _, i, b = emit_class(package, row)
            incs |= i
            bodies.append(b)
        ui_incs = sorted(i for i in incs if i.startswith('ui/'))
        own_incs = sorted(i for i in incs if not i.startswith('ui/'))
        s = [_mark(package), '// Classes %s to %s.' % (_gen_name(group[0]), _gen_name(group[-1])), '']
        s += ['#include "%s"' % i for i in ui_incs] + ['']
        s += ['#include "%s"' % i for i in own_incs]
        s += ['', 'namespace %s {' % ns, '']
        s.append('\n\n'.join(bodies))
        s += ['', '}  // namespace %s' % ns, '']
        out['%sClasses%02d.cpp' % (ns, n // CLASSES_PER_SOURCE + 1)] = '\n'.join(s)
    return out


def emit_binder_files(package, rows):
    """(header, source) of the package's binder."""
    ns = uitable.PACKAGES[package]['namespace']
    d = CPP_DIRS[package]
    b = BINDERS[package]
    classes = [r for r in rows if r.has_class]
    h = [_mark(package), '#pragma once', '', '#include <memory>', '#include <span>', '#include <string>', '',
         '#include "ui/object.h"', '', 'namespace %s {' % ns, '',
         '// Registers every component class of the package "%s" with the object factory,' % package,
         '// so whatever the toolkit builds from an item is an instance of its class.']
    if package == 'RunUI':
        h.append('// The game panels register under the item of the current orientation; a panel')
        h.append('// whose item the loaded package lacks has no URL and is skipped.')
    h += ['class %s {' % b, 'public:', '    static void BindAll();', '};', '',
          '// One registration of BindAll, in the order BindAll makes them.',
          'struct ClassRegistration {',
          '    const char* className;',
          '    std::string (*url)();  // the item URL at this moment; "" when absent',
          '    std::unique_ptr<ui::Object> (*create)();',
          '};',
          'std::span<const ClassRegistration> %sClasses();' % ns, '',
          '}  // namespace %s' % ns, '']
    s = [_mark(package), '#include "ui_bindings/%s/%s.h"' % (d, b), '', '#include "engine/log.h"',
         '#include "ui/factory.h"', '']
    s += ['#include "ui_bindings/%s/%s.h"' % (d, r.class_name) for r in sorted(classes, key=lambda r: r.class_name)]
    s += ['', 'namespace %s {' % ns, '', 'namespace {', '',
          'template <class T>', 'std::unique_ptr<ui::Object> Make() {', '    return std::make_unique<T>();', '}', '']
    s.append('template <class T>')
    s.append('std::string UrlOf() {')
    s.append('    return T::URL;')
    s.append('}')
    if package == 'RunUI':
        s += ['', 'template <class T>', 'std::string PanelUrlOf() {', '    return T::URL();', '}']
    s += ['', '}  // namespace', '',
          'std::span<const ClassRegistration> %sClasses() {' % ns,
          '    static const ClassRegistration list[] = {']
    for r in classes:
        url = 'PanelUrlOf' if 'panel' in r.flags else 'UrlOf'
        s.append('        {"%s", &%s<%s>, &Make<%s>},' % (r.class_name, url, r.class_name, r.class_name))
    s += ['    };', '    return list;', '}', '',
          'void %s::BindAll() {' % b,
          '    for (const ClassRegistration& r : %sClasses()) {' % ns,
          '        std::string url = r.url();',
          '        if (url.empty()) {',
          '            eng::Log::Warning(std::string("no UI item for ") + r.className + " in the loaded packages");',
          '            continue;',
          '        }',
          '        ui::ObjectFactory::Register(url, r.create);',
          '    }', '}', '', '}  // namespace %s' % ns, '']
    return '\n'.join(h), '\n'.join(s)


def emit_shapes(package, rows):
    """Test source: the shape of every class (what the lint compares with the package)
    and a check that an instance has every field bound to its child and type."""
    ns = uitable.PACKAGES[package]['namespace']
    d = CPP_DIRS[package]
    classes = [r for r in rows if r.has_class]
    fn = '%sShapes' % ns
    s = [_mark(package), '#include "ui_bindings/class_shapes.h"', '']
    s += ['#include "ui_bindings/%s/%s.h"' % (d, r.class_name) for r in sorted(classes, key=lambda r: r.class_name)]
    s += ['', 'namespace shapes {', '', 'namespace {', '', 'using namespace %s;' % ns, '']
    for r in classes:
        panel = 'panel' in r.flags
        s.append('std::string Check_%s(ui::Object* o) {' % r.class_name)
        s.append('    auto* c = dynamic_cast<%s*>(o);' % r.class_name)
        s.append('    if (!c) return "not built as %s but as " + Describe(o);' % r.class_name)
        s.append('    std::string why;')
        for i, c in enumerate(r.controllers):
            s.append('    Field(why, c->m_%s, c->GetControllerAt(%d), "m_%s");' % (c.name, i, c.name))
        for i, c in enumerate(r.children):
            expect = 'c->GetChild("%s")' % c.name if panel else 'c->GetChildAt(%d)' % i
            s.append('    Field(why, c->m_%s, %s, "m_%s");' % (c.field, expect, c.field))
        for i, t in enumerate(r.transitions):
            s.append('    Field(why, c->m_%s, c->GetTransitionAt(%d), "m_%s");' % (t, i, t))
        s.append('    return why;')
        s.append('}')
        s.append('')
    for r in classes:
        if r.controllers:
            s.append('const ControllerShape kControllers_%s[] = {%s};' % (
                r.class_name, ', '.join('{"%s", %d}' % (c.name, _explicit_pages(c)) for c in r.controllers)))
        if r.children:
            s.append('const ChildShape kChildren_%s[] = {%s};' % (
                r.class_name, ', '.join('{"%s", "%s"}' % (c.name, c.type) for c in r.children)))
        if r.transitions:
            s.append('const char* const kTransitions_%s[] = {%s};' % (
                r.class_name, ', '.join('"%s"' % t for t in r.transitions)))
    s += ['', 'const ClassShape kClasses[] = {']
    for r in classes:
        url = '""' if 'panel' in r.flags else '%s::URL' % r.class_name
        span = lambda have, what: 'k%s_%s' % (what, r.class_name) if have else '{}'
        s.append('    {"%s", "%s", "%s", %s, %s, %s, %s, %s,' % (
            r.class_name, r.name, r.kind, url, 'true' if 'panel' in r.flags else 'false',
            span(r.controllers, 'Controllers'), span(r.children, 'Children'), span(r.transitions, 'Transitions')))
        s.append('     [] { return static_cast<ui::Object*>(%s::CreateInstance()); }, &Check_%s},'
                 % (r.class_name, r.class_name))
    s += ['};', '', '}  // namespace', '', 'std::span<const ClassShape> %s() { return kClasses; }' % fn, '',
          '}  // namespace shapes', '']
    return '\n'.join(s)


def _explicit_pages(c):
    """Page count a controller must have: the state controller's 4, or a count the
    table gives; 0 when the table leaves it to the design."""
    if c.name == 'button' and c.pages == uitable.BUTTON_PAGES:
        return 4
    if c.pages == ['', '']:
        return 0
    return len(c.pages)


def cpp_outputs(tables):
    """{path: text} of every generated C++ file."""
    out = {}
    for package, rows in tables.items():
        d = os.path.join(SRC_DIR, CPP_DIRS[package])
        for row in rows:
            if row.has_class:
                out[os.path.join(d, _gen_name(row) + '.h')] = emit_class(package, row)[0]
        for name, text in emit_sources(package, rows).items():
            out[os.path.join(d, name)] = text
        hdr, src = emit_binder_files(package, rows)
        out[os.path.join(d, BINDERS[package] + '.h')] = hdr
        out[os.path.join(d, BINDERS[package] + '.cpp')] = src
        out[os.path.join(TEST_GEN_DIR, '%s_shapes.cpp' % CPP_DIRS[package])] = emit_shapes(package, rows)
    return out


def _generated_files():
    found = []
    for d in [os.path.join(SRC_DIR, x) for x in CPP_DIRS.values()] + [TEST_GEN_DIR]:
        if not os.path.isdir(d):
            continue
        for n in os.listdir(d):
            p = os.path.join(d, n)
            if n.endswith(('.h', '.cpp')) and os.path.isfile(p):
                with open(p, encoding='utf-8') as f:
                    if f.readline().startswith(GENERATED_MARK):
                        found.append(p)
    return found


def hand_files_missing(tables):
    """Hand-written classes that a 'hand' row needs and that do not exist yet."""
    miss = []
    for package, rows in tables.items():
        d = os.path.join(SRC_DIR, CPP_DIRS[package])
        for row in rows:
            if row.has_class and 'hand' in row.flags:
                for ext in ('.h', '.cpp'):
                    p = os.path.join(d, row.class_name + ext)
                    if not os.path.exists(p):
                        miss.append(p)
    return miss


def write_cpp(tables):
    out = cpp_outputs(tables)
    changed = 0
    for p, text in out.items():
        old = None
        if os.path.exists(p):
            with open(p, encoding='utf-8') as f:
                old = f.read()
            if not old.startswith(GENERATED_MARK):
                raise SystemExit('uigen: %s is hand-written; not overwriting it' % p)
        if old != text:
            os.makedirs(os.path.dirname(p), exist_ok=True)
            tmp = p + '.tmp'
            with open(tmp, 'w', encoding='utf-8') as f:
                f.write(text)
            os.replace(tmp, p)
            changed += 1
    stale = [p for p in _generated_files() if p not in out]
    for p in stale:
        os.remove(p)
    return changed, stale


def check_cpp(tables):
    """Errors when the committed C++ differs from what the table generates."""
    errs = []
    out = cpp_outputs(tables)
    for p, text in out.items():
        rel = os.path.relpath(p, ROOT)
        if not os.path.exists(p):
            errs.append('%s is missing (run tools/uigen.py --cpp)' % rel)
            continue
        with open(p, encoding='utf-8') as f:
            if f.read() != text:
                errs.append('%s is out of date (run tools/uigen.py --cpp)' % rel)
    for p in _generated_files():
        if p not in out:
            errs.append('%s is no longer generated (run tools/uigen.py --cpp)' % os.path.relpath(p, ROOT))
    for p in hand_files_missing(tables):
        errs.append('%s: the hand-written class is missing' % os.path.relpath(p, ROOT))
    return errs



# ---- command line -------------------------------------------------------------------

def main(argv):
    tables = {}
    for package in uitable.PACKAGES:
        rows = uitable.load(package)
        errs, _ = uitable.check(package, rows)
        if errs:
            for x in errs:
                print('table error:', x)
            return 1
        tables[package] = rows
    if argv[:1] == ['--cpp']:
        changed, stale = write_cpp(tables)
        print('C++: %d files written, %d stale files removed' % (changed, len(stale)))
        for p in hand_files_missing(tables):
            print('note: write the hand-written class %s' % os.path.relpath(p, ROOT))
        return 0
    if argv[:1] == ['--check']:
        bad = False
        for package, rows in tables.items():
            errs, extra = lint(package, rows, load_package(package))
            errs += writer_changes(package, rows)
            for x in errs:
                print('error:', x)
            for x in extra:
                print('note: %s item %s is not in the table' % (package, x))
            bad |= bool(errs)
            print('%s: %s' % (package, 'errors' if errs else 'ok'))
        errs = check_cpp(tables)
        for x in errs:
            print('error:', x)
        print('C++: %s' % ('errors' if errs else 'ok'))
        return 1 if bad or errs else 0
    if argv:
        print(__doc__)
        return 2
    for package, rows in tables.items():
        doc = load_package(package) or new_package(package)
        added = merge(package, rows, doc)
        changed = save_package(package, doc)
        print('%s: %d items added%s' % (package, len(added), '' if changed else ', file unchanged'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
