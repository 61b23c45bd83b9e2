#include "module/bindings.hpp"
#include "module/host.hpp"

namespace tavro {

namespace {

// Text from the clipboard, in the Unicode format or else, once, in the
// library's default one. The clipboard is closed on every path.
py::object get_clipboard() {
    py::object clipboard = global("win32clipboard");
    clipboard.attr("OpenClipboard")();
    py::object text;
    bool read = attempt([&] { text = clipboard.attr("GetClipboardData")(clipboard.attr("CF_UNICODETEXT")); }) ||
                attempt([&] {
                    text = clipboard.attr("GetClipboardData")();
                    info("오류대응: 유니코드 클립보드 불러오기 우회");
                });
    clipboard.attr("CloseClipboard")();
    if (!read)
        error("클립보드 오류: GetClipboardData");
    return text;
}

// `text` as the clipboard's only content, with the same one fallback.
void set_clipboard(py::object text) {
    py::object clipboard = global("win32clipboard");
    clipboard.attr("OpenClipboard")();
    try {
        clipboard.attr("EmptyClipboard")();
    } catch (py::error_already_set &) {
        clipboard.attr("CloseClipboard")();
        throw;
    }
    bool written = attempt([&] { clipboard.attr("SetClipboardText")(text, clipboard.attr("CF_UNICODETEXT")); }) ||
                   attempt([&] {
                       clipboard.attr("SetClipboardText")(text);
                       info("오류대응: 유니코드 클립보드 초기화 우회");
                   });
    clipboard.attr("CloseClipboard")();
    if (!written)
        error("클립보드 오류: SetClipboardText");
}

} // namespace

void bind_clipboard(py::module_ &module) {
    module.def("get_clipboard", &get_clipboard);
    module.def("set_clipboard", &set_clipboard, py::arg("text"));
}

} // namespace tavro
