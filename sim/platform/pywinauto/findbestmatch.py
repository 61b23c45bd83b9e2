"""Stand-in for pywinauto.findbestmatch: a control addressed by a name.

As the real layer does, every control gets the names that its friendly class
name ("Edit", "Button", "TabControl" for "SysTabControl32", else the class
name), its text (for controls whose text is a title: not edit boxes) and the
text of the nearest label above or to its left give it. A name taken
already is numbered: the second "Edit" is "Edit2", and the first is then
also "Edit0" and "Edit1". A searched name matches the names by difflib's
ratio, as written, ignoring case, without non-word characters and both
(the last three scaled down by 0.9 each); the best ratio wins if it reaches
0.6, and every name sharing it is returned, so a tie is an ambiguity for the
caller. "Edit25" among 24 edit boxes thus ties "Edit2" and "Edit5".
"""

import difflib
import functools
import re

find_best_control_match_cutoff = 0.6

# a label this far or farther from a control names it no longer
_LABEL_DISTANCE_CUTOFF = 999


class MatchError(IndexError):
    """No name matches well enough."""

    def __init__(self, items=None, tofind=""):
        self.tofind = tofind
        self.items = [] if items is None else items
        super().__init__("Could not find '{0}' in '{1}'".format(tofind, self.items))


class UniqueDict(dict):
    """{name: control}: a name given twice is numbered from 2 on, and its
    first holder also answers to name + "0" and name + "1"."""

    def __setitem__(self, text, item):
        if text in self:
            # names are only ever added, so the search for a free number
            # goes on where it last stopped
            counters = self.__dict__.setdefault("_counters", {})
            counter = counters.get(text, 2)
            unique = text + str(counter)
            while unique in self:
                counter += 1
                unique = text + str(counter)
            counters[text] = counter + 1
            if text + "0" not in self:
                dict.__setitem__(self, text + "0", self[text])
                dict.__setitem__(self, text + "1", self[text])
            text = unique
        dict.__setitem__(self, text, item)

    def find_best_matches(self, search_text, clean=False, ignore_case=False):
        """(best ratio, the names that reach it) for one way of comparing."""
        scale = (0.9 if clean else 1.0) * (0.9 if ignore_case else 1.0)
        if ignore_case:
            search_text = search_text.lower()
        matcher = difflib.SequenceMatcher()
        matcher.set_seq1(search_text)
        best_ratio, best_texts = 0, []
        for name in self:
            text = _clean_non_chars(name) if clean else name
            if ignore_case:
                text = text.lower()
            # the layer keeps every ratio in one cache for the process, by the
            # two texts alone, whichever way of comparing computed it
            if (text, search_text) in _cache:
                ratio = _cache[(text, search_text)]
            elif (search_text, text) in _cache:
                ratio = _cache[(search_text, text)]
            else:
                matcher.set_seq2(text)
                # the cheap upper bounds first, as the layer does
                ratio = matcher.real_quick_ratio() * scale
                if ratio >= find_best_control_match_cutoff:
                    ratio = matcher.quick_ratio() * scale
                    if ratio >= find_best_control_match_cutoff:
                        ratio = matcher.ratio() * scale
                _cache[(text, search_text)] = ratio
            if ratio > best_ratio and ratio >= find_best_control_match_cutoff:
                best_ratio, best_texts = ratio, [name]
            elif ratio == best_ratio:
                best_texts.append(name)
        return best_ratio, best_texts


_cache = {}


def find_best_match(search_text, item_texts, items, limit_ratio=0.5):
    """The item whose text (cut at a tab or a line end) matches best by
    difflib's ratio; MatchError below `limit_ratio`."""
    search_text = _cut(search_text)
    by_text = UniqueDict()
    for text, item in zip(item_texts, items):
        by_text[_cut(text)] = item
    matcher = difflib.SequenceMatcher()
    matcher.set_seq1(search_text)
    best_ratio, best_text = 0, ""
    for text in by_text:
        matcher.set_seq2(text)
        ratio = matcher.ratio()
        if ratio > best_ratio:
            best_ratio, best_text = ratio, text
    if best_ratio < limit_ratio:
        raise MatchError(items=by_text.keys(), tofind=search_text)
    return by_text[best_text]


def _cut(text):
    return re.sub(r"\n.*", "", re.sub(r"\t.*", "", text))


_NON_WORD = re.compile(r"\W")


@functools.lru_cache(maxsize=None)
def _clean_non_chars(text):
    return _NON_WORD.sub("", text)


class _Seen:
    """What naming reads of one control, read once: its `key` holds all of
    it, so that two readings with equal keys name the controls alike."""

    def __init__(self, control):
        self.control = control
        self.friendly = control.friendly_class_name()
        self.text = control.window_text()
        self.visible = control.is_visible()
        rect = control.rectangle()
        self.rect = (rect.left, rect.top, rect.right, rect.bottom)
        self.items = ()  # the texts of its items, for a titled control without text
        if control.has_title and not self.text:
            try:
                self.items = tuple(control.texts()[1:])
            except Exception:  # noqa: BLE001  (the layer skips items it cannot read)
                pass
        self.key = (control.handle, type(control), self.friendly, self.text, self.visible, self.rect, self.items)


def _label_names(index, seen, labels):
    """The names the control at `index` takes from its labels: the shown
    Static just before it (when above or left of it) and the nearest label
    up and left."""
    names = []
    own = seen[index]
    left, top, right, bottom = own.rect
    if index:
        before = seen[index - 1]
        if before.friendly == "Static" and before.visible and before.text and _above_or_left(own.rect, before.rect):
            names.append(before.text + own.friendly)
    best, closest = "", _LABEL_DISTANCE_CUTOFF
    for label in labels:
        label_left, label_top, label_right, label_bottom = label.rect
        if label_left >= right or label_top >= bottom:
            continue
        distance = min(abs(label_left - left) + abs(label_bottom - top),
                       abs(label_right - left) + abs(label_top - top))
        if distance < closest:
            closest, best = distance, label.text + own.friendly
    names.append(best)
    return names


def _above_or_left(own, rect):
    if rect[0] >= own[2] or rect[1] >= own[3]:
        return False
    return not (rect[1] >= own[1] and rect[0] >= own[0])


def control_names(index, seen, labels):
    own = seen[index]
    names = [own.friendly]
    if own.text and own.control.has_title:
        names += [own.text, own.text + own.friendly]
    else:
        names += [own.friendly + item for item in own.items]
        names += _label_names(index, seen, labels)
    return set(names) - {None, ""}


def build_unique_dict(controls, seen=None):
    seen = seen or [_Seen(control) for control in controls]
    labels = [one for one in seen if one.control.can_be_label and one.visible and one.text]
    names = UniqueDict()
    for index, control in enumerate(controls):
        for name in sorted(control_names(index, seen, labels)):
            names[name] = control
    return names


def find_best_control_matches(search_text, controls):
    """Every control whose name matches `search_text` best; MatchError when
    none reaches the cutoff."""
    search_text = str(search_text)
    seen = [_Seen(control) for control in controls]
    # Controls that read alike give the same answer: the lookups' retries
    # and the module's repeated lookups need not match again.
    key = (tuple(one.key for one in seen), search_text)
    if key not in _matches:
        if len(_matches) > _MATCHES_KEPT:
            _matches.clear()
        try:
            _matches[key] = [control.handle for control in _find_best(search_text, controls, seen)]
        except MatchError as failure:
            _matches[key] = tuple(failure.items)
    found = _matches[key]
    if isinstance(found, tuple):
        raise MatchError(items=list(found), tofind=search_text)
    by_handle = {control.handle: control for control in controls}
    return [by_handle[handle] for handle in found]


_matches = {}  # (what the controls read, the name) -> the handles matched, or the names of a MatchError
_MATCHES_KEPT = 4096


def _find_best(search_text, controls, seen):
    names = build_unique_dict(controls, seen)
    best_ratio, best_texts = 0, []
    for clean in (False, True):
        for ignore_case in (False, True):
            ratio, texts = names.find_best_matches(search_text, clean=clean, ignore_case=ignore_case)
            if ratio > best_ratio:
                best_ratio, best_texts = ratio, texts
    if best_ratio < find_best_control_match_cutoff:
        raise MatchError(items=list(names.keys()), tofind=search_text)
    return [names[text] for text in best_texts]
