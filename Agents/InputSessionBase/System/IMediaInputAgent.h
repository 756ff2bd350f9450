// IMediaInputAgent.h: the mark of an agent of a media input service.
#ifndef ZT_AGENTS_IMEDIAINPUTAGENT_H
#define ZT_AGENTS_IMEDIAINPUTAGENT_H

/// An input agent as QueryInterface hands it out (interface id 3120): no
/// operation of its own; its actions are those of IMediaAgent.
class IMediaInputAgent {
 public:
  enum : int { kInterfaceId = 3120 };
  virtual ~IMediaInputAgent() {}
};

#endif
