#include "content/orv_dynamic_xml.h"

#include "engine/store/atomic_writer.h"
#include "engine/ui/ui.h"
#include "engine/web/web.h"
#include "quiz/ui_text.h"

namespace cc {

namespace {

const char* const kWho = "OrvDynamicXML: ";

// A scene name that stays one file name inside the data folder.
bool safeFileStem(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

void OrvDynamicXML::describe(Describe<OrvDynamicXML>& d) {
  d.name("OrvDynamicXML")
      .field("addressType", &OrvDynamicXML::addressType)
      .field("xmlAddress", &OrvDynamicXML::xmlAddress)
      .field("xmlLoadTimeout", &OrvDynamicXML::xmlLoadTimeout)
      .field("downloadDeadline", &OrvDynamicXML::downloadDeadline)
      .field("xmlLoadErrorCanvas", &OrvDynamicXML::xmlLoadErrorCanvas)
      .field("gameController", &OrvDynamicXML::gameController)
      .field("category", &OrvDynamicXML::category)
      .method("GetXMLFromAddress", &OrvDynamicXML::GetXMLFromAddress);
}

void OrvDynamicXML::onCreate() {
  gameController = engine().findComponent<OrvGameController>();
  category = get<Category>();
}

std::string OrvDynamicXML::addressTypeName() const { return addressType == AddressType::Local ? "Local" : "Online"; }

std::filesystem::path OrvDynamicXML::deviceCopyPath() const {
  const std::string& scene = engine().scenes().activeName();
  if (!safeFileStem(scene)) {
    engine().log().error(std::string(kWho) + "the scene name \"" + scene +
                         "\" cannot name a file in the data folder; the device copy is neither read nor written");
    return {};
  }
  return engine().dataDir() / (scene + ".xml");
}

std::string OrvDynamicXML::panelMessage(const std::string& error) {
  if (error.find("404") != std::string::npos) return "Question list can't be found (404)";
  if (error.find("Host Not Found") != std::string::npos) return "Internet connection problem";
  if (error.find("Failed") != std::string::npos) return "Question list can't be found";
  return error;
}

void OrvDynamicXML::reportError(const Download& download) {
  // The error text first (what the panel's reasons are chosen by), then why, for developers.
  engine().log().error(download.detail().empty() ? download.error()
                                                 : download.error() + " (" + download.detail() + ")");
  Node* panel = xmlLoadErrorCanvas.get();
  if (!panel) return;
  panel->setActive(true);
  if (Text* text = quiz::childText(panel)) text->text += panelMessage(download.error());
}

void OrvDynamicXML::writeDeviceCopy(const std::filesystem::path& path, const std::string& text) {
  SystemDisk disk;
  AtomicWriter writer(disk, path.parent_path());
  const std::string name = path.filename().string();
  writer.removeLeftovers(name);
  if (WriteResult written = writer.replace(name, text); !written)
    engine().log().error(std::string(kWho) + "the device copy " + path.string() +
                         " was not written: " + written.description());
}

Routine OrvDynamicXML::GetXMLFromAddress(std::string type) {
  if (xmlAddress.empty()) co_return;
  Web& web = engine().service<Web>();

  Download file =
      web.download(type == "Local" ? "file:///" + xmlAddress : xmlAddress, DownloadKind::Text, downloadDeadline);
  co_await file;
  if (!file.ok()) {
    reportError(file);
    const std::filesystem::path copy = deviceCopyPath();
    if (copy.empty()) co_return;
    Download offline = web.text("file:///" + std::filesystem::absolute(copy).string());
    co_await offline;
    // A failed download's text (an error page, nothing) is never taken for
    // the questions: the list and the device copy stay as they were.
    if (!offline.ok()) {
      reportError(offline);
      co_return;
    }
    file = offline;
  }

  auto& shared = engine().service<FetchedQuestions>();
  const std::string& text = file.text();
  if (OrvGameController* controller = gameController.get()) {
    if (!controller->LoadXml(text, false)) co_return;
    shared.questionsFromAddress = controller->questions;
  }
  if (Category* own = category.get()) {
    if (!own->LoadXml(text, false)) co_return;
    shared.questionsFromAddress = own->questions;
    if (!gameController) co_return;  // a category alone has no one to hand its list to
    gameController->node().send("SetQuestions", shared.questionsFromAddress);
  }
  if (!gameController) co_return;

  std::string copyText = gameController->SaveXml();
  if (Category* onController = gameController->get<Category>()) copyText = onController->SaveXml();
  if (const std::filesystem::path path = deviceCopyPath(); !path.empty()) writeDeviceCopy(path, copyText);

  if (xmlLoadErrorCanvas) xmlLoadErrorCanvas->setActive(false);
}

}  // namespace cc
