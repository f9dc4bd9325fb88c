-- New assessments used to get 2099-12 as the contributor's end of validity, which the Receita
-- refuses (no table information valid after the day it is sent). An open end says the same
-- thing the Receita accepts: assessments not yet accepted with it get the open end.
update orvix_fis.reinf_apuracao
   set validade_final_contribuinte = null
 where validade_final_contribuinte >= date '2099-12-01'
   and validade_final_autorizada is distinct from validade_final_contribuinte;
