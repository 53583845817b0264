#include "converter/definition_documents.hpp"

#include <sstream>

#include <yaml-cpp/eventhandler.h>

namespace assetsmith {

namespace {

// Takes the parser's events only to see where each document starts: a
// document that starts where the previous one did means no text was read.
class progress_check : public YAML::EventHandler {
public:
    void OnDocumentStart(const YAML::Mark& mark) override {
        if (started_ && mark.pos <= last_start_) throw YAML::ParserException(mark, "unexpected character, no document");
        started_ = true;
        last_start_ = mark.pos;
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}

private:
    bool started_ = false;
    int last_start_ = 0;
};

}  // namespace

std::vector<YAML::Node> load_definition_documents(const std::string& text) {
    {
        std::istringstream stream(text);
        YAML::Parser parser(stream);
        progress_check check;
        while (parser.HandleNextDocument(check)) {
        }
    }
    return YAML::LoadAll(text);
}

}  // namespace assetsmith
