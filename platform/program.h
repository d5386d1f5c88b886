#pragma once
// Program-wide state. Each subsystem keeps its globals in a plain struct of its
// own (settings, frames, telescope state, ...) and reaches it through
// program().get<T>(), created on first use. There is exactly one Program per
// running program; a test builds a fresh one with ScopedProgram, so no state
// leaks from one test into the next.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kov {

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    template <class T> T& get()
    {
        auto it = blocks_.find(std::type_index(typeid(T)));
        if (it == blocks_.end()) {
            auto holder = std::make_unique<Holder<T>>();
            T& ref = holder->value;
            blocks_.emplace(std::type_index(typeid(T)), std::move(holder));
            return ref;
        }
        return static_cast<Holder<T>*>(it->second.get())->value;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T> struct Holder : HolderBase {
        T value{};
    };
    std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> blocks_;
};

// The running program's state.
Program& program();

// Replaces the program-wide state for its lifetime (tests); restores the
// previous one afterwards.
class ScopedProgram {
public:
    ScopedProgram();
    ~ScopedProgram();
    ScopedProgram(const ScopedProgram&) = delete;
    ScopedProgram& operator=(const ScopedProgram&) = delete;
    Program& get() { return *current_; }

private:
    std::unique_ptr<Program> current_;
    Program* previous_;
};

} // namespace kov
