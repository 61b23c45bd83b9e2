#include "module/body.hpp"

#include "module/bindings.hpp"
#include "module/host.hpp"

namespace tavro {

namespace py = pybind11;

namespace {

// `from package import name`, with the import error Python gives when the
// package has no such name.
py::object import_from(const char *package, const char *name) {
    // A non-empty name list makes __import__ return the last module of a dotted path, kivy.config
    // instead of kivy, and also loads the name if it is a submodule. Level 0 means an absolute
    // import.
    py::object imported = py::module_::import("builtins")
                              .attr("__import__")(package, py::none(), py::none(), py::make_tuple(name), 0);
    if (!py::hasattr(imported, name)) {
        PyErr_Format(PyExc_ImportError, "cannot import name '%s' from '%s'", name, package);
        throw py::error_already_set();
    }
    return imported.attr(name);
}

} // namespace

void run_body(py::module_ &module) {
    py::object logging = py::module_::import("logging");
    module.attr("logging") = logging;
    py::object handlers = py::module_::import("logging.handlers");
    module.attr("handlers") = handlers;
    py::object sys = py::module_::import("sys");
    module.attr("sys") = sys;
    py::object os = py::module_::import("os");
    module.attr("os") = os;
    py::object config = import_from("kivy.config", "Config");
    module.attr("Config") = config;

    py::object path = os.attr("path");
    py::object setting_path = path.attr("dirname")(config.attr("filename"));
    module.attr("kivy_setting_path") = setting_path;
    py::object settings_folder = setting_path + py::str("/Settings/");
    if (!path.attr("exists")(settings_folder).cast<bool>())
        os.attr("makedirs")(settings_folder);

    py::object log = logging.attr("getLogger")("ZEL");
    log.attr("setLevel")(logging.attr("INFO"));
    module.attr("log") = log;
    py::object format = logging.attr("Formatter")("%(asctime)s %(message)s");
    module.attr("format") = format;

    py::object argv = sys.attr("argv");
    module.attr("app_path") = path.attr("dirname")(argv[py::int_(0)]);

    py::object fh =
        call(handlers.attr("RotatingFileHandler"), {setting_path + py::str("/Settings/log.txt")},
             {{"maxBytes", py::int_(1000000)}, {"backupCount", py::int_(1)}, {"encoding", py::str("utf-8")}});
    module.attr("fh") = fh;
    fh.attr("setFormatter")(format);
    log.attr("addHandler")(fh);

    module.attr("win32gui") = py::module_::import("win32gui");
    module.attr("win32clipboard") = py::module_::import("win32clipboard");
    module.attr("win32con") = py::module_::import("win32con");
    module.attr("win32api") = py::module_::import("win32api");
    py::module_::import("win32com.client");
    module.attr("win32com") = py::module_::import("win32com");
    module.attr("application") = import_from("pywinauto", "application");
    module.attr("pywinauto") = py::module_::import("pywinauto");
    module.attr("RemoteMemoryBlock") = import_from("pywinauto.remote_memory_block", "RemoteMemoryBlock");
    module.attr("send_keys") = import_from("pywinauto.keyboard", "send_keys");
    module.attr("sleep") = import_from("time", "sleep");
    module.attr("normalize") = import_from("unicodedata", "normalize");
    module.attr("time") = py::module_::import("time");
    module.attr("random") = py::module_::import("random");
    module.attr("ctypes") = py::module_::import("ctypes");
    module.attr("webbrowser") = py::module_::import("webbrowser");

    py::dict namespace_;
    namespace_["__module__"] = module.attr("__name__");
    py::object zel_class = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject *>(&PyType_Type))(
        "CLASS_ZEL", py::make_tuple(), namespace_);
    module.attr("CLASS_ZEL") = zel_class;
    module.attr("zel") = zel_class();

    bind_reporting(module);
    bind_clock(module);
    bind_rounding(module);
    bind_clipboard(module);
    bind_session(module);
    bind_balance(module);
    bind_account(module);
    bind_unfilled(module);
    bind_orders(module);
    bind_popup_guards(module);
    bind_cancel(module);
    bind_passwords(module);
    bind_excel_order_list(module);
    bind_loc_plan(module);
    bind_hts_start(module);
    bind_kakao(module);
    bind_tier_table(module);
}

} // namespace tavro
