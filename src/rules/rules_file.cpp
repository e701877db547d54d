/*
 * Finds, reads and strictly checks the user's rules. Text is first screened for encoding and
 * nesting, then takes one of two paths: read_rules_array turns it into a JSON array with unchecked
 * elements, while parse_user_rules feeds it through UserRulesSax, a state machine that validates
 * each element as the parser reports it. A rule is built up in current_ and joins the result when
 * its element closes, so the rules keep the file's order. One rejection discards the rules
 * gathered so far.
 */
#include "rules/rules_file.h"

#include <nlohmann/json.hpp>

#include "platform/files/files.h"
#include "platform/process/process.h"
#include "platform/text/text.h"

namespace rules {
namespace {

using Json = nlohmann::json;

// The order matters twice: slot() casts an array position to Field, and bit() uses the same number
// as a bit in filled_. pattern is 0 and gives 1, action is 3 and gives 8, and the four together
// make kAllFields, 15.
enum class Field { pattern, state, reason, action, other };
constexpr unsigned kAllFields = 0b1111;

Field field_named(std::string_view key) {
  if (key == "pattern") return Field::pattern;
  if (key == "state") return Field::state;
  if (key == "reason") return Field::reason;
  if (key == "action") return Field::action;
  return Field::other;
}

std::optional<State> state_named(std::string_view name) {
  if (name == "red") return State::red;
  if (name == "green") return State::green;
  return std::nullopt;
}

// Streams the file's events and keeps only what the four fields need. An
// element is an object with the four keys once each (other keys ignored) or
// an array of exactly four values; a state is "red", "green", {"red": null}
// or {"green": null}. Returning false stops the parse and rejects the file.
class UserRulesSax {
 public:
  std::vector<Rule> rules;

  bool null() { return scalar(true); }
  bool boolean(bool) { return scalar(false); }
  bool number_integer(Json::number_integer_t) { return scalar(false); }
  bool number_unsigned(Json::number_unsigned_t) { return scalar(false); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(false); }
  bool binary(Json::binary_t&) { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool string(Json::string_t& value) {
    switch (where_) {
      case Where::skipping: return true;
      case Where::element_object:
      case Where::element_array: return element_string(value);
      default: return false;
    }
  }

  bool start_object(std::size_t) { return start(true); }
  bool start_array(std::size_t) { return start(false); }
  bool end_object() { return end(); }
  bool end_array() { return end(); }

  bool key(Json::string_t& key) {
    switch (where_) {
      case Where::skipping: return true;
      case Where::element_object: {
        field_ = field_named(key);
        // A known key whose bit is already set is a duplicate and is refused; ignored keys may
        // repeat.
        return field_ == Field::other || (filled_ & bit(field_)) == 0;
      }
      case Where::state_object: {
        if (state_key_seen_) return false;
        state_key_seen_ = true;
        // The state waits here until its object closes, because the null that must follow the key
        // has not been seen yet.
        pending_state_ = state_named(key);
        return pending_state_.has_value();
      }
      default: return false;
    }
  }

 private:
  enum class Where { top, list, element_object, element_array, state_object, skipping, done };

  static unsigned bit(Field field) { return 1u << static_cast<unsigned>(field); }

  // The field the next value of the current element fills.
  std::optional<Field> slot() const {
    if (where_ == Where::element_object) return field_;
    // A fifth array value has no field, and each caller turns that into a rejection.
    if (position_ >= 4) return std::nullopt;
    return static_cast<Field>(position_);
  }

  void fill(Field field) {
    if (field != Field::other) filled_ |= bit(field);
    // where_ must already be back on the element here, or the position would not advance past a
    // state object in an array.
    if (where_ == Where::element_array) ++position_;
  }

  bool scalar(bool is_null) {
    if (where_ == Where::skipping) return true;
    if (where_ == Where::state_object) {
      if (!is_null || !state_key_seen_ || state_value_seen_) return false;
      state_value_seen_ = true;
      return true;
    }
    if (where_ != Where::element_object && where_ != Where::element_array) return false;
    const auto field = slot();
    // An empty slot also differs from Field::other, so this refuses a surplus array value as well
    // as a number, boolean or null in a known field.
    if (field != Field::other) return false;
    fill(*field);
    return true;
  }

  bool element_string(const std::string& value) {
    const auto field = slot();
    if (!field) return false;
    switch (*field) {
      case Field::pattern: current_.pattern = value; break;
      case Field::reason: current_.reason = value; break;
      case Field::action: current_.action = value; break;
      case Field::state: {
        const auto state = state_named(value);
        if (!state) return false;
        current_.state = *state;
        break;
      }
      case Field::other: break;
    }
    fill(*field);
    return true;
  }

  bool start(bool object) {
    switch (where_) {
      case Where::top:
        if (object) return false;
        where_ = Where::list;
        return true;
      case Where::list:
        where_ = object ? Where::element_object : Where::element_array;
        // current_ was moved from when the previous rule closed, so it is rebuilt before reuse.
        current_ = Rule{};
        filled_ = 0;
        position_ = 0;
        return true;
      case Where::skipping: ++skip_depth_; return true;
      case Where::element_object:
      case Where::element_array: return start_in_element(object);
      default: return false;
    }
  }

  bool start_in_element(bool object) {
    const auto field = slot();
    if (field == Field::other) {
      element_where_ = where_;
      where_ = Where::skipping;
      // Counts open brackets of the ignored value, this one included: [[1],{}] goes 1, 2, 1, 2, 1,
      // 0, and at 0 the element resumes.
      skip_depth_ = 1;
      return true;
    }
    if (field != Field::state || !object) return false;
    element_where_ = where_;
    where_ = Where::state_object;
    state_key_seen_ = false;
    state_value_seen_ = false;
    return true;
  }

  bool end() {
    switch (where_) {
      case Where::list: where_ = Where::done; return true;
      case Where::element_object:
      case Where::element_array:
        // Catches a missing key and an array that is too short: without a reason filled_ is 1 + 2
        // + 8 = 11, not 15.
        if (filled_ != kAllFields) return false;
        rules.push_back(std::move(current_));
        where_ = Where::list;
        return true;
      case Where::skipping:
        if (--skip_depth_ == 0) {
          where_ = element_where_;
          fill(Field::other);
        }
        return true;
      case Where::state_object:
        // Refuses an empty object. A null is accepted only after a valid key, so pending_state_
        // holds a value below.
        if (!state_value_seen_) return false;
        current_.state = *pending_state_;
        where_ = element_where_;
        fill(Field::state);
        return true;
      default: return false;
    }
  }

  Where where_ = Where::top;
  // One saved place is enough, since neither a skipped value nor a state object opens another
  // element.
  Where element_where_ = Where::list;
  Rule current_;
  unsigned filled_ = 0;
  Field field_ = Field::other;
  std::size_t position_ = 0;
  std::size_t skip_depth_ = 0;
  bool state_key_seen_ = false;
  bool state_value_seen_ = false;
  std::optional<State> pending_state_;
};

}  // namespace

std::optional<std::filesystem::path> rules_file_beside_program() {
  const auto program = platform::executable_path();
  if (!program || !program->has_parent_path()) return std::nullopt;
  return program->parent_path() / "rules.json";
}

bool is_rules_text(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return !text.starts_with(kByteOrderMark) && text.find('\0') == std::string_view::npos &&
         platform::is_valid_utf8(text) && nests_at_most(text, kRulesFileMaxDepth);
}

// Counts brackets in one pass instead of recursing, so deep text costs no stack here. With levels
// 2, "[[[" fails at the third bracket.
bool nests_at_most(std::string_view text, std::size_t levels) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > levels) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth check keeps a stray closing bracket from wrapping the unsigned counter; such
      // text is left for the JSON parser to refuse.
      --depth;
    }
  }
  return true;
}

std::optional<std::string> read_rules_text(const std::filesystem::path& file) {
  std::optional<std::string> text = platform::read_regular_file(file, kRulesFileMaxBytes);
  if (!text || !is_rules_text(*text)) return std::nullopt;
  return text;
}

std::optional<nlohmann::ordered_json> read_rules_array(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_rules_text(file);
  if (!text) return std::nullopt;
  // Strict: only white space may follow the value.
  nlohmann::ordered_json array = nlohmann::ordered_json::parse(*text, nullptr, false);
  // With exceptions off, malformed text parses to a discarded value, which is not an array and so
  // is refused here too.
  if (!array.is_array()) return std::nullopt;
  return array;
}

std::optional<std::vector<Rule>> parse_user_rules(std::string_view text) {
  if (!is_rules_text(text)) return std::nullopt;
  UserRulesSax sax;
  // False covers a callback's refusal, a syntax error and trailing text alike.
  if (!Json::sax_parse(text, &sax)) return std::nullopt;
  return std::move(sax.rules);
}

}  // namespace rules
