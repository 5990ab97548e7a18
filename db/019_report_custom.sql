-- A customised copy of a report may carry a template of its own. Without one it prints
-- with the template of the report it copies.
ALTER TABLE TYRPC_RPTCUSTOM ADD BYRPCTEMPLATE BLOB SUB_TYPE TEXT;
