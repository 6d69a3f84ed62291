// PatternClassTable: the fitting and model classes by class id and pattern
// number, from the table the build embeds (PatternClasses.tsv), with the
// creators that each family folder binds to its fitting classes.
#ifndef VOK_PATTERNS_MODEL_PATTERNCLASSTABLE_H
#define VOK_PATTERNS_MODEL_PATTERNCLASSTABLE_H

#include <cstdint>
#include <new>

class Pattern;
class Storable;

// Makes a fitting of its class for the number; 0 gives the empty object
// that a stream fills.
typedef Pattern* (*PatternCreator)(int32_t patternNumber);
typedef Storable* (*StorableFactory)();

// One line of the table. numbers: "a,b,c-d" or "-"; family: the folder
// patterns/<family>/, "-" for a model class.
struct PatternClassRow
{
    const char16_t* name;
    uint32_t classId;
    const char* numbers;
    const char* family;
};

// The creators bound to one fitting class.
struct PatternClassBinding
{
    PatternCreator make = nullptr;      // by pattern number
    StorableFactory makeEmpty = nullptr; // for the stream
};

class PatternClassTable
{
public:
    // Built on first use: the rows are indexed and every family that the
    // build holds binds its classes.
    static PatternClassTable& Instance();

    // The embedded rows; the rows added for tests follow them.
    int32_t Count() const { return m_count; }
    int32_t AllRowCount() const { return m_count + m_testCount; }
    const PatternClassRow& Row(int32_t i) const
    {
        return i < m_count ? m_rows[i] : *m_testRows[i - m_count];
    }
    bool IsModelClass(int32_t row) const;
    // Row indexes, -1 when absent.
    int32_t FindById(uint32_t classId) const;
    int32_t FindByNumber(int32_t patternNumber) const;
    // Every number of a row, ascending as written; false when its text is
    // malformed.
    static bool ParseNumbers(const char* text, int32_t* out, int32_t capacity, int32_t& count);
    // Rows whose number text did not read.
    int32_t MalformedRows() const { return m_malformed; }
    int32_t NumberCount() const { return m_numberCount; }

    // Binds the creators to the fitting class of the id and returns true;
    // false (nothing bound) for an id that is no fitting row, a row of
    // another family than the one binding, or null creators. previous
    // receives what was bound before.
    bool Bind(uint32_t classId, PatternCreator make, StorableFactory makeEmpty,
              PatternClassBinding* previous = nullptr);
    // The family whose registration runs (null: any may bind).
    void SetBindingFamily(const char* family) { m_bindingFamily = family; }
    // Puts back what Bind reported as previous.
    void Restore(uint32_t classId, const PatternClassBinding& binding);
    const PatternClassBinding& BindingOf(int32_t row) const
    {
        return row < m_count ? m_bindings[row] : m_testBindings[row - m_count];
    }

    // Rows of fittings built only into test programs, whose ids and numbers
    // the embedded table does not hold; a test family adds them before it
    // binds. All or nothing: false for a known or repeated id or number, a
    // malformed number text, more than 64 numbers in a row, a model row or
    // no room. The rows must outlive the table.
    static constexpr int32_t MaxTestRows = 16;
    bool AddTestRows(const PatternClassRow* rows, int32_t count);
    int32_t TestRowCount() const { return m_testCount; }

    // A family binds each class it builds: table.BindClass<CircBend>(). A
    // class whose empty object needs another number binds its own creators.
    template <class T>
    bool BindClass()
    {
        return Bind(T::ClassIdValue, &MakeNumbered<T>, &MakeEmpty<T>);
    }
    template <class T>
    static Pattern* MakeNumbered(int32_t patternNumber)
    {
        return new (std::nothrow) T(patternNumber);
    }
    template <class T>
    static Storable* MakeEmpty()
    {
        return new (std::nothrow) T(0);
    }

private:
    PatternClassTable();
    ~PatternClassTable();
    PatternClassTable(const PatternClassTable&) = delete;
    PatternClassTable& operator=(const PatternClassTable&) = delete;

    struct NumberEntry
    {
        int32_t number;
        int32_t row;
    };

    const PatternClassRow* m_rows;
    int32_t m_count;
    PatternClassBinding* m_bindings;
    NumberEntry* m_numbers;     // ascending by number
    int32_t m_numberCount;
    int32_t m_malformed;
    const char* m_bindingFamily;
    const PatternClassRow* m_testRows[MaxTestRows];
    PatternClassBinding m_testBindings[MaxTestRows];
    int32_t m_testCount;

    PatternClassBinding& BindingAt(int32_t row)
    {
        return row < m_count ? m_bindings[row] : m_testBindings[row - m_count];
    }
};

// The embedded rows (generated from PatternClasses.tsv).
extern const PatternClassRow kPatternClassRows[];
extern const int32_t kPatternClassRowCount;
// Calls the registration of every family folder (generated from the
// folders' Register*Patterns.cpp files).
void BindPatternFamilies(PatternClassTable& table);

#endif
