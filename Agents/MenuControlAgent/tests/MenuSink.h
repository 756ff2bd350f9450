// MenuSink.h: a recording sink of the menu control agent's callbacks.
#ifndef ZT_AGENTS_MENUCONTROLAGENT_TESTS_MENUSINK_H
#define ZT_AGENTS_MENUCONTROLAGENT_TESTS_MENUSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IMenuControlAsync.h"

/// Lines named after the callbacks ("OnVScrollAsync"), besides the
/// recording sink's own.
class MenuSink : public agenttest::RecordingSink, public IMenuControlAsync {
 public:
  void OnEnterMenuAsync() override { Hear("OnEnterMenuAsync"); }
  void OnExitMenuAsync() override { Hear("OnExitMenuAsync"); }
  void OnVScrollAsync() override { Hear("OnVScrollAsync"); }
  void OnHScrollAsync() override { Hear("OnHScrollAsync"); }
  void OnSelectAsync() override { Hear("OnSelectAsync"); }
  void OnEscapeAsync() override { Hear("OnEscapeAsync"); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IMenuControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IMenuControlAsync*>(this); }
};

#endif
