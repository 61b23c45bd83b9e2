"""Stand-in for pywinauto.win32structures: rectangles and points."""

import collections

POINT = collections.namedtuple("POINT", "x y")


class RECT:
    """A rectangle in screen pixels."""

    def __init__(self, left, top, right, bottom):
        self.left = left
        self.top = top
        self.right = right
        self.bottom = bottom

    def width(self):
        return self.right - self.left

    def height(self):
        return self.bottom - self.top

    def mid_point(self):
        return POINT(self.left + self.width() // 2, self.top + self.height() // 2)

    def __repr__(self):
        return "<RECT L%d, T%d, R%d, B%d>" % (self.left, self.top, self.right, self.bottom)
