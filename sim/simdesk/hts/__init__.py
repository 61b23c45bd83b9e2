"""The simulated 영웅문Global HTS.

`HTS(desktop)` starts one on a desktop: its main window (class
"_NFHeroMainClass", title "영웅문Global") with the screen toolbar "화면툴바"
and the menu toolbar "메뉴툴바", whose edit box opens a screen when the four
digits of its number are typed. The brokerage behind it is simple state on the
object: `accounts` (digit texts, in the order of the HTS's account list),
`selected_account` (an index into it), `holdings` and the order `book`.
The screens register themselves in `core.SCREEN_TYPES` by number.
"""

from .core import SCREEN_TYPES, Holding, OrderBook  # noqa: F401
from .session import HTS  # noqa: F401
from . import screens  # noqa: F401  (registers the screens)
