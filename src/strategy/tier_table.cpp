// make_table's entry and plans: the guarded rounding of the current price,
// the two setting lines, the fixed or even plan with every value the even
// plan keeps on `zel`, and the printout of the even plans.
#include "strategy/tier_table.hpp"

#include "module/bindings.hpp"
#include "strategy/plan_faults.hpp"
#include "strategy/planner_calls.hpp"

#include <string>
#include <vector>

namespace tavro::strategy {

namespace {

bool plain_number(py::handle value) { return PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr()); }

// The plan's starting numbers, each from one host operation on an argument.
// A failure is kept, not raised, until the plan reaches the step that needs
// the number; a result that is no float is refused there as well.
class HostOperands {
public:
    template <class Compute>
    Operand operator()(Compute &&compute) {
        try {
            return Operand{plan_float(compute()), -1};
        } catch (py::error_already_set &failure) {
            failures.push_back(failure);
            return Operand{0.0, static_cast<int>(failures.size()) - 1};
        }
    }

    HostFailures failures;
};

// ---- fixed plans ----

BuiltPlan build_fixed(FixedKind kind, const TierCall &call) {
    HostOperands host;
    const py::object &price = call.t1_avg, &money = call.total_input;
    FixedInputs inputs;
    inputs.scaled_first = host([&] { return price * py::int_(fixed_second_factor(kind)) / py::int_(100); });
    inputs.first_price = host([&] { return py::float_(float_value(price)); });
    inputs.first_sell = host([&] { return price * py::int_(106) / py::int_(100); });
    inputs.share_6 = host([&] { return money / py::int_(6); });
    inputs.share_12 = host([&] { return money / py::int_(12); });
    inputs.share_24 = host([&] { return money / py::int_(24); });

    ModuleRounding rounding(plan_float, call.t1_avg);
    BuiltPlan plan{planned([&] { return fixed_plan(kind, inputs, rounding); }, host.failures), py::list()};
    for (const TierRow &row : plan.outcome.rows)
        plan.rows.append(row_object(row));
    global("zel").attr("t1") = plan.rows[0];
    return plan;
}

// ---- even plans ----

struct EvenKind {
    EvenParams params;
    py::object count; // the tier count as the host parsed it
};

// "50 Tier", "70 Tier", or count/step/target parsed by the host's int() and
// float(), after unpacking the pieces as `a, b, c = kind.split("/")` does.
EvenKind even_kind(const py::object &kind) {
    if (equal(kind, py::str("50 Tier")))
        return {{50, 1.5, 2.5}, py::int_(50)};
    if (equal(kind, py::str("70 Tier")))
        return {{70, 1.0, 3.0}, py::int_(70)};
    py::object pieces = kind.attr("split")("/");
    std::vector<py::object> parts;
    for (py::handle piece : pieces) {
        parts.push_back(py::reinterpret_borrow<py::object>(piece));
        if (parts.size() > 3)
            raise_error(PyExc_ValueError, "too many values to unpack (expected 3)");
    }
    if (parts.size() < 3) {
        PyErr_Format(PyExc_ValueError, "not enough values to unpack (expected 3, got %d)", static_cast<int>(parts.size()));
        throw py::error_already_set();
    }
    EvenKind parsed;
    parsed.count = checked(PyNumber_Long(parts[0].ptr()));
    parsed.params.step = py::float_(checked(PyNumber_Float(parts[1].ptr())));
    parsed.params.target = py::float_(checked(PyNumber_Float(parts[2].ptr())));
    int overflow = 0;
    long long count = PyLong_AsLongLongAndOverflow(parsed.count.ptr(), &overflow);
    if (overflow > 0)
        raise_error(PyExc_OverflowError, "tier count too large");
    parsed.params.count = overflow < 0 ? 0 : count;
    return parsed;
}

// The names "t<tier><suffix>" of the even plan's attributes, one interned
// text per name for the module's life: a plan stores hundreds of them on every
// call, and zel's dictionary finds an interned key by its address.
class AttributeNames {
public:
    // Field::cum + 1 names the row itself, which has no suffix.
    static constexpr int row_names = static_cast<int>(Field::cum) + 1;

    PyObject *of(int kind, std::int64_t tier) {
        std::vector<PyObject *> &names = names_[kind];
        auto index = static_cast<std::size_t>(tier);
        while (names.size() <= index) {
            std::string name = "t" + std::to_string(names.size()) + suffixes[kind];
            PyObject *interned = PyUnicode_InternFromString(name.c_str());
            if (interned == nullptr)
                throw py::error_already_set();
            names.push_back(interned);
        }
        return names[index];
    }

private:
    static constexpr const char *suffixes[row_names + 1] = {"_avg", "_share", "_qty", "_sell_target", "_cum", ""};
    std::vector<PyObject *> names_[row_names + 1];
};

AttributeNames &attribute_names() {
    static AttributeNames *names = new AttributeNames(); // never freed: the texts outlive every call
    return *names;
}

// Every store of the even plan, on the `zel` that the module holds at that
// moment, under the name "t<tier><suffix>".
class ZelStores final : public EvenPlanSink {
public:
    explicit ZelStores(py::list &rows) : rows_(rows) {}

    void number(Field field, std::int64_t tier, double value) override { store(field, tier, py::float_(value)); }
    void whole(Field field, std::int64_t tier, std::int64_t value) override { store(field, tier, py::int_(value)); }
    void first_cum_from_qty() override {
        py::object zel = global("zel");
        zel.attr("t1_cum") = zel.attr("t1_qty");
    }
    void row(const TierRow &row) override {
        py::list object = row_object(row);
        set(attribute_names().of(AttributeNames::row_names, row.tier), object);
        rows_.append(object);
    }

private:
    static void store(Field field, std::int64_t tier, py::handle value) {
        set(attribute_names().of(static_cast<int>(field), tier), value);
    }
    static void set(PyObject *name, py::handle value) {
        if (PyObject_SetAttr(global("zel").ptr(), name, value.ptr()) < 0)
            throw py::error_already_set();
    }

    py::list &rows_;
};

// t1_avg as the even plan computes with it: converted to float. Another kind
// of value meets the plan's first operation on it through the host, so that
// the host's own failure comes out; once that succeeds, it goes on as its
// float(), as a Fraction does in arithmetic with floats.
Operand even_first_price(HostOperands &host, const TierCall &call, const EvenParams &params, const Operand &share) {
    const py::object &price = call.t1_avg;
    if (!plain_number(price)) {
        Operand first;
        if (params.count >= 2)
            first = host([&] { return price * py::float_(100 - params.step); });
        else if (params.count == 1 && share.failure < 0)
            first = host([&] { return py::float_(share.value) / price; });
        else
            return Operand{};
        if (first.failure >= 0)
            return first;
    }
    return host([&] { return py::float_(float_value(price)); });
}

BuiltPlan build_even(const TierCall &call) {
    EvenKind kind = even_kind(call.kind);
    global("zel").attr("t1_avg") = call.t1_avg;

    HostOperands host;
    EvenInputs inputs;
    if (kind.params.count >= 1)
        inputs.share = host([&] { return call.total_input / kind.count; });
    inputs.first_price = even_first_price(host, call, kind.params, inputs.share);

    BuiltPlan plan{PlanOutcome{}, py::list()};
    py::list rows;
    ZelStores stores(rows);
    ModuleRounding rounding(plan_float);
    plan.outcome = planned([&] { return even_plan(kind.params, inputs, stores, rounding); }, host.failures);
    plan.rows = rows;
    py::object first_share = global("zel").attr("t1_share");
    if (PyFloat_Check(first_share.ptr()))
        plan.outcome.first_share = PyFloat_AS_DOUBLE(first_share.ptr());

    py::object print = py::module_::import("builtins").attr("print");
    for (py::handle row : plan.rows)
        print(row);
    return plan;
}

py::object make_table(py::object parent, py::object anum, py::object code, py::object total_input, py::object t1_avg,
                      py::object now_qty, py::object now_price, py::object kind) {
    // A price that cannot be rounded stays as the host passed it.
    attempt([&] { now_price = global("zel_round")(now_price, py::int_(2)); });
    TierCall call{parent, anum, code, total_input, t1_avg, now_qty, now_price, kind};

    if (!equal(code, py::str("LETMEKNOW"))) {
        global("info")(join({py::str("사용자 설정: "), code, py::str(" 투자금은 "), total_input, py::str(" 1티어 매입가는 "),
                   t1_avg, py::str("입니다.")}));
        global("info")(join({py::str("자동매매 기준은 "), kind, py::str("입니다.")}));
    }

    BuiltPlan plan = equal(kind, py::str("7 Tier"))    ? build_fixed(FixedKind::seven, call)
                     : equal(kind, py::str("13 Tier")) ? build_fixed(FixedKind::thirteen, call)
                                                       : build_even(call);
    return close_tier_plan(call, plan);
}

} // namespace

py::list row_object(const TierRow &row) {
    py::list object;
    object.append(py::int_(row.cum));
    object.append(py::str(std::to_string(row.tier) + "티어"));
    object.append(py::float_(row.sell_target));
    object.append(py::int_(row.target_qty));
    if (row.last) {
        object.append(py::int_(0));
        object.append(py::int_(0));
    } else {
        object.append(py::float_(row.next_avg));
        object.append(py::int_(row.next_qty));
    }
    return object;
}

} // namespace tavro::strategy

namespace tavro {

void bind_tier_table(py::module_ &module) {
    module.def("make_table", &strategy::make_table, py::arg("parent"), py::arg("anum"), py::arg("code"),
               py::arg("total_input"), py::arg("t1_avg"), py::arg("now_qty"), py::arg("now_price"), py::arg("kind"));
}

} // namespace tavro
